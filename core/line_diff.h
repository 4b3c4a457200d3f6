#pragma once

#include <algorithm>
#include <cstddef>

namespace nuvra {

// Calls `changed(i)` at each position where a new batch of drawn lines differs from the batch
// on the screen: there the old line's area and the new one's are both repainted, and nothing
// else. Compared in drawing order, since where lines cross the later one lies on top: the same
// lines in another order are not the same picture. `same(i)` compares the lines at a position
// both batches have. Nothing is allocated: it runs at every repaint.
template <typename Same, typename Changed>
void forEachChangedLine(std::size_t shownCount, std::size_t nextCount, Same same, Changed changed) {
    for (std::size_t i = 0; i < std::max(shownCount, nextCount); ++i)
        if (i >= shownCount || i >= nextCount || !same(i))
            changed(i);
}

} // namespace nuvra
