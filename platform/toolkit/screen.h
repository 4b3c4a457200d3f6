#pragma once

namespace nuvra {

class Screen {
public:
    virtual ~Screen() = default;

    virtual float width() const = 0; // twips, the units of the window's left and top
    virtual float height() const = 0;
};

} // namespace nuvra
