#include "twips.h"

namespace nuvra::qt {

namespace {

// The classic system colour numbers that the window uses, mapped to the desktop palette's roles.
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

} // namespace

QColor toQColor(Colour colour, const QPalette& palette) {
    if (isSystemColour(colour))
        return palette.color(QPalette::Active, roleOf(systemColourIndex(colour)));
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace nuvra::qt
