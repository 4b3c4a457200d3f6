#pragma once

// Event filters that record what a widget is asked to paint.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

namespace nuvra::test {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Collects the areas a widget is asked to repaint.
class PaintRegions : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

} // namespace nuvra::test
