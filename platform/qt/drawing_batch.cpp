#include "drawing_batch.h"

#include <algorithm>

namespace nuvra::qt {

int DrawingBatch::s_depth = 0;
std::vector<DrawingBatch::Kept> DrawingBatch::s_kept;

DrawingBatch::DrawingBatch() {
    ++s_depth;
}

DrawingBatch::~DrawingBatch() {
    if (--s_depth > 0)
        return;
    // Taken out first: a repaint that asks for another now has it posted, as outside a batch.
    std::vector<Kept> kept;
    kept.swap(s_kept);
    for (const Kept& k : kept)
        if (k.widget)
            k.repaint();
    kept.clear();
    kept.swap(s_kept); // the list's room is kept for the next batch
}

bool DrawingBatch::keep(QWidget& widget, std::function<void()> repaint) {
    if (s_depth == 0)
        return false;
    const bool already = std::any_of(s_kept.begin(), s_kept.end(),
                                     [&](const Kept& k) { return k.widget == &widget; });
    if (!already)
        s_kept.push_back({&widget, std::move(repaint)});
    return true;
}

} // namespace nuvra::qt
