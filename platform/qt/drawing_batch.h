#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace nuvra::qt {

// A handler run from one of the binding's own wake-ups draws, then returns to that wake-up.
// While a batch is open, a widget's repaint asked for during the handler waits for the batch's
// end rather than for a posted event: the repaint is made in the same pass of the event loop,
// without waking the loop once more for it.
class DrawingBatch {
public:
    DrawingBatch();
    ~DrawingBatch(); // makes the repaints kept for it, once per widget, in the order asked
    DrawingBatch(const DrawingBatch&) = delete;
    DrawingBatch& operator=(const DrawingBatch&) = delete;

    // Keeps `repaint` of `widget` for the end of the open batch and says true, or says false
    // when no batch is open. A widget deleted meanwhile is skipped.
    static bool keep(QWidget& widget, std::function<void()> repaint);

private:
    struct Kept {
        QPointer<QWidget> widget;
        std::function<void()> repaint;
    };
    static int s_depth;
    static std::vector<Kept> s_kept;
};

} // namespace nuvra::qt
