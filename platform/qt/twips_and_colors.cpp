#include "twips_and_colors.h"

namespace nuvra::qt {

namespace {

// The classic system color numbers that the window uses, mapped to the desktop palette's roles.
QPalette::ColorRole roleOf(unsigned systemIndex) {
    switch (systemIndex) {
    case SysWindowBackground:
        return QPalette::Base;
    case SysWindowText:
        return QPalette::Text;
    case SysHighlightText:
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 18: // button text
        return QPalette::ButtonText;
    default:
        return QPalette::WindowText;
    }
}

QColor fromBgr(Color color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace

QColor toQColor(Color color, const QPalette& palette) {
    if (isSystemColor(color))
        return palette.color(QPalette::Active, roleOf(systemColorIndex(color)));
    return fromBgr(color);
}

QColor toQColor(Color color, const QWidget& widget) {
    return isSystemColor(color) ? toQColor(color, widget.palette()) : fromBgr(color);
}

} // namespace nuvra::qt
