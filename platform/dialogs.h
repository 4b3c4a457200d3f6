#pragma once

#include <string>

namespace nuvra {

// The one message box style the program shows: a warning icon and one OK button. Bindings
// refuse any other style with PlatformError and show nothing.
inline constexpr int MessageStyleWarningOk = 48;
// The button number a message box answers with when closed by OK.
inline constexpr int MessageAnswerOk = 1;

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
