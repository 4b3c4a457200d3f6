#pragma once

#include "core/palette.h"

#include <string>

namespace nuvra {

// A push button whose whole face shows its background color; the color reads back exactly as
// last set, which is what the armed flag relies on.
class CommandButton {
public:
    virtual ~CommandButton() = default;

    virtual std::string caption() const = 0;
    virtual std::string toolTip() const = 0;
    virtual Color backColor() const = 0;
    virtual void setBackColor(Color color) = 0;
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
};

} // namespace nuvra
