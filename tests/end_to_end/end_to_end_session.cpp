/*
 * Decides whether the end-to-end tests may run and turns table descriptions into test names.
 * whyNoPrivateSession checks the session's variables, then the private system bus, then xdotool,
 * and returns the first reason it finds.
 */
#include "end_to_end_session.h"

#include "private_bus.h"

#include <QStandardPaths>

#include <cctype>
#include <cstdlib>

namespace nuvra::test {

namespace {

// True only when the variable is set and not empty.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::optional<std::string> whyNoPrivateSession() {
    // The session sets all three; a $DISPLAY alone could be the user's own screen.
    if (!isSet("DISPLAY") || !isSet("HOME_FOR_TESTS"))
        return "needs the private Xvfb display and scratch home of "
               "scripts/with-test-session.sh ($DISPLAY and $HOME_FOR_TESTS)";
    if (const auto why = whyNoPrivateSystemBus())
        return why;
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return "xdotool is not installed (scripts/install-deps.sh --tests installs it)";
    return std::nullopt;
}

std::string testName(const char* description) {
    std::string name;
    for (const char* c = description; *c; ++c) {
        // Letters and digits are kept, and each run of other characters becomes one underscore:
        // "an unknown option" gives an_unknown_option. A leading separator is dropped but a
        // trailing one is kept, so "x!" gives x_.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

} // namespace nuvra::test
