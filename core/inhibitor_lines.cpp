/*
 * Decides which of logind's locks hold back an action and turns those into at most four lines for
 * a warning.
 */
#include "inhibitor_lines.h"

#include "italian_texts.h"
#include "outside_text.h"

#include <string_view>

namespace nuvra {

namespace {

constexpr std::size_t MostNamed = 3;

// Compares whole colon-separated items: "shutdown:sleep" names "sleep" on the second pass, while
// "handle-power-key" names neither.
bool names(std::string_view whatList, std::string_view wanted) {
    while (true) {
        const std::size_t colon = whatList.find(':');
        if (whatList.substr(0, colon) == wanted)
            return true;
        if (colon == std::string_view::npos)
            return false;
        whatList.remove_prefix(colon + 1);
    }
}

} // namespace

// Logging out and locking the screen are not the power state's: no lock of logind's holds them.
bool blocks(const Inhibitor& lock, ShutdownAction action) {
    if (action == ShutdownAction::Logout || action == ShutdownAction::Lock)
        return false;
    // Suspending and hibernating, as isSleep tells them, look for "sleep"; the other actions look
    // for "shutdown".
    return lock.mode == "block" && names(lock.what, isSleep(action) ? "sleep" : "shutdown");
}

std::vector<std::string> inhibitorLines(const std::vector<Inhibitor>& inhibitors,
                                        ShutdownAction action) {
    std::vector<std::string> lines;
    std::size_t blocking = 0;
    for (const Inhibitor& lock : inhibitors) {
        if (!blocks(lock, action))
            continue;
        // Counting goes on past three: with five blocking locks, three are named and andOthers(2)
        // follows.
        if (++blocking <= MostNamed)
            lines.push_back(
                text::blockedBy(shownOutsideText(lock.who), shownOutsideText(lock.why)));
    }
    if (blocking > MostNamed)
        lines.push_back(text::andOthers(static_cast<int>(blocking - MostNamed)));
    return lines;
}

} // namespace nuvra
