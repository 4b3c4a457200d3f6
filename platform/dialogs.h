#pragma once

#include <string>

namespace nuvra {

inline constexpr int MessageStyleWarningOk = 48;

// Modal boxes. The window's timers keep running while one is open.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The field's text on OK, an empty text on Cancel.
    virtual std::string askText(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) = 0;
    // Returns the button that closed the box.
    virtual int showMessage(const std::string& text, int style, const std::string& title) = 0;
};

} // namespace nuvra
