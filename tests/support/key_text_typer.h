#pragma once

#include "platform/services/key_typer.h"
#include "platform/services/platform_error.h"

#include <string>

namespace nuvra {

// Types a key text ("%{F}", "{Tab}", ...) through a typer, as tests write keys: a malformed
// text fails with PlatformError before any key goes out.
class KeyTextTyper {
public:
    explicit KeyTextTyper(KeyStrokeTyper& strokes) : m_strokes(strokes) {}

    void typeKeys(const std::string& keyText, bool wait) {
        ParsedKeyText parsed = parseKeyText(keyText);
        if (!parsed.ok())
            throw PlatformError("cannot type keys: " + parsed.error);
        m_strokes.typeStrokes({keyText, std::move(parsed.strokes)}, wait);
    }

private:
    KeyStrokeTyper& m_strokes;
};

} // namespace nuvra
