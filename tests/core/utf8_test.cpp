/*
 * Checks that keptWithinMaxLength keeps the first maxLength code points of UTF-8 text, whatever
 * their byte or UTF-16 length, never splitting one, and keeps everything when maxLength is 0;
 * 1234, an emoji and 6 at 5 drops only the 6.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(KeptWithinMaxLength, KeepsTheFirstWholeCharacters) {
    struct Case {
        const char* text;
        int maxLength;
        const char* kept;
    };
    // U+1F600 is four UTF-8 bytes and two UTF-16 units, yet one character.
    const Case cases[] = {
        {"21:47:05", 5, "21:47"},
        {"abc", 5, "abc"},
        {"", 5, ""},
        {"èèèèèèè", 5, "èèèèè"},
        {"1234\U0001F6006", 5, "1234\U0001F600"},
        {"123\U0001F600\U0001F600", 4, "123\U0001F600"},
        {"\U0001F600\U0001F600\U0001F600", 2, "\U0001F600\U0001F600"},
        {"Inserisci l'ora", 0, "Inserisci l'ora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.maxLength));
        EXPECT_EQ(keptWithinMaxLength(c.text, c.maxLength), c.kept);
    }
}

} // namespace
} // namespace nuvra
