#pragma once

#include <string>

namespace nuvra {

// A single-line text box. With a length limit, a longer text set into it keeps its first
// characters and reads back as what was kept.
class TextBox {
public:
    virtual ~TextBox() = default;

    virtual std::string text() const = 0; // UTF-8
    virtual void setText(const std::string& text) = 0;
};

} // namespace nuvra
