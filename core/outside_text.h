#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nuvra {

// What another program or a file says (a lock's owner and reason, a stored value, a caller's
// request) is shown to the user or written to a line as text and nothing else: at most this many
// characters of it, then an ellipsis.
inline constexpr std::size_t OutsideFieldChars = 80;

// The text as it can be shown in a line: invalid UTF-8 replaced by U+FFFD, line breaks, tabs and
// other control characters by a space, the invisible marks that turn the direction of what
// follows (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) left out, and cut after `maxChars`
// characters with "…".
std::string shownOutsideText(std::string_view text, std::size_t maxChars = OutsideFieldChars);

// A text of the program's own, with the outside fields already made safe, for a place that reads
// markup (a desktop notification's body): "&", "<" and ">" as entities.
std::string escapedMarkup(std::string_view text);

} // namespace nuvra
