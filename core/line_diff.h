#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace nuvra {

// The positions at which a new batch of drawn lines differs from the batch on the screen: there
// the old line's area and the new one's are both repainted, and nothing else. Compared in
// drawing order, since where lines cross the later one lies on top: the same lines in another
// order are not the same picture. `same(i)` compares the lines at a position both batches have.
template <typename Same>
std::vector<std::size_t> changedLinePositions(std::size_t shownCount, std::size_t nextCount,
                                              Same same) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < std::max(shownCount, nextCount); ++i)
        if (i >= shownCount || i >= nextCount || !same(i))
            changed.push_back(i);
    return changed;
}

} // namespace nuvra
