/*
 * Parses the key text first, so a malformed one throws PlatformError before any stroke is typed.
 */
#include "key_typer.h"

#include "platform_error.h"

namespace nuvra {

void KeyTextTyper::typeKeys(const std::string& keyText, bool wait) {
    ParsedKeyText parsed = parseKeyText(keyText);
    if (!parsed.ok())
        throw PlatformError("cannot type keys: " + parsed.error);
    m_strokes.typeStrokes({keyText, std::move(parsed.strokes)}, wait);
}

} // namespace nuvra
