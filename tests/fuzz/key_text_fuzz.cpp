// The key-text parser: a text is either read into strokes that write back into a text meaning
// the same strokes, or refused with an error pointing inside it.

#include "core/key_text.h"
#include "core/utf8.h"
#include "fuzz_check.h"

#include <string>

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const ParsedKeyText parsed = parseKeyText(text);
    if (!parsed.ok()) {
        fuzz::check(parsed.strokes.empty(), "a refused text gives no strokes", text);
        // rfind takes the last " at column ", and 11 is that text's length, so strtol reads the
        // number that follows it.
        const auto at = parsed.error.rfind(" at column ");
        fuzz::check(at != std::string::npos, "the error names a column", text);
        const long column = std::strtol(parsed.error.c_str() + at + 11, nullptr, 10);
        // Columns count characters, not bytes: each byte that is not a UTF-8 continuation byte
        // starts one. For "é!" (3 bytes, 2 characters), columns 1 to 3 are allowed, with 3
        // pointing just past the end.
        std::size_t characters = 0;
        for (const char c : text)
            characters += !isUtf8ContinuationByte(static_cast<unsigned char>(c));
        fuzz::check(column >= 1 && static_cast<std::size_t>(column) <= characters + 1,
                    "the column lies inside the text or just after it", text);
        return 0;
    }
    // The strokes are written back to text and parsed again, and the result must give the same
    // strokes.
    std::string written;
    for (const KeyStroke& stroke : parsed.strokes) {
        fuzz::check(stroke.repeat >= 1 && stroke.repeat <= MaxKeyRepeat,
                    "repeat counts are within bounds", text);
        written += keyStrokeText(stroke);
    }
    const ParsedKeyText again = parseKeyText(written);
    fuzz::check(again.ok(), "the strokes written back parse", text);
    fuzz::check(again.strokes == parsed.strokes, "the strokes written back are the same", text);
    return 0;
}
