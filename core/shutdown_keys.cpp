#include "shutdown_keys.h"

#include <stdexcept>

namespace nuvra {

namespace {

KeySequence read(const char* text) {
    ParsedKeyText parsed = parseKeyText(text);
    // The texts are this file's own: a malformed one is a fault of the program, found by its
    // tests, never something a user could cause.
    if (!parsed.ok())
        throw std::logic_error(std::string("malformed key text ") + text + ": " + parsed.error);
    return {text, std::move(parsed.strokes)};
}

} // namespace

const ShutdownKeys& shutdownKeys() {
    static const ShutdownKeys keys{
        {read(MenuKeyText), read(UpKeyText), read(EnterKeyText), read(TabKeyText),
         read(EnterKeyText)},
        {read(TabKeyText), read(EnterKeyText)},
    };
    return keys;
}

} // namespace nuvra
