#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nuvra {

// Modal boxes. The window's timers keep running while one is open.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The field's text on OK, an empty text on Cancel.
    virtual std::string askText(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) = 0;
    // One of `items`, shown in their order under `prompt`: its index on OK, nothing on Cancel
    // or when there is nothing to choose.
    virtual std::optional<std::size_t> chooseItem(const std::string& prompt,
                                                  const std::string& title,
                                                  const std::vector<std::string>& items) = 0;
    // The one message box the program shows: a warning icon and one OK button. Returns however
    // the box is closed.
    virtual void showWarning(const std::string& text, const std::string& title) = 0;
};

} // namespace nuvra
