/*
 * Checks how text from other programs is made fit to show. shownOutsideText flattens it to one
 * line of at most 80 characters, replacing controls and bad UTF-8 and dropping direction marks.
 * escapedMarkup escapes it for a notification body. The last test checks that inhibitorLines
 * applies the same flattening and cutting to a lock's owner and reason.
 */
#include "core/inhibitor_lines.h"
#include "core/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace nuvra {
namespace {

TEST(OutsideText, ShownAsOneLineOfTextCut) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const std::string eighty(80, 'x');
    // The cut counts characters, not bytes. 79 "x" followed by two "è" makes 81 characters, so the
    // first è stays and "…" replaces the second. An incomplete sequence at the end gives one
    // replacement per leftover byte: "\xe2\x82" gives two.
    const Case cases[] = {
        {"plain", "Firefox", "Firefox"},
        {"markup stays text here", "<a href=\"x\">Disattiva qui</a>",
         "<a href=\"x\">Disattiva qui</a>"},
        {"a line break forges no line", "backup)\nSpegnimento annullato",
         "backup) Spegnimento annullato"},
        {"tabs, carriage returns, escapes", "a\tb\rc\x1b[31md\x7f", "a b c [31md "},
        {"C1 controls and the line separators", "a\u0085b\u2028c\u2029d", "a b c d"},
        {"bad UTF-8", "caf\xc3 \xff\xfe ok", "caf\uFFFD \uFFFD\uFFFD ok"},
        {"a truncated character at the end", "ab\xe2\x82", "ab\uFFFD\uFFFD"},
        {"right-to-left marks left out", "\u202egnp.exe\u202c \u200fx\u2066y\u2069", "gnp.exe xy"},
        {"eighty characters whole", eighty, eighty},
        {"eighty-one cut", eighty + "y", eighty + "…"},
        {"60 KB cut", std::string(60 * 1024, 'w'), std::string(80, 'w') + "…"},
        {"cut counts characters, not bytes", std::string(40, 'x') + std::string(50, 'x') + "è",
         std::string(80, 'x') + "…"},
        {"whole characters", std::string(79, 'x') + "èè", std::string(79, 'x') + "è…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownOutsideText(c.text), c.shown);
    }
}

// Only <, > and & are escaped; the double quote and accented letters pass through unchanged.
TEST(OutsideText, MarkupEscapedForANotification) {
    EXPECT_EQ(escapedMarkup("Bloccato da: <b>x</b> & \"y\""),
              "Bloccato da: &lt;b&gt;x&lt;/b&gt; &amp; \"y\"");
    EXPECT_EQ(escapedMarkup("Il computer si spegnerà tra 5 minuti."),
              "Il computer si spegnerà tra 5 minuti.");
}

// A lock's owner and reason are whatever the program that took it said: one line each, cut.
TEST(OutsideText, TheLockLinesAreOneLineEach) {
    const std::vector<Inhibitor> locks = {
        {"shutdown", "evil\nSpegnimento annullato", std::string(60 * 1024, 'y'), "block"},
    };
    // One lock still makes exactly one line: the owner's line break becomes a blank, and the 60 KB
    // reason is cut to 80 characters and "…" inside the parentheses.
    const std::vector<std::string> lines = inhibitorLines(locks, ShutdownAction::PowerOff);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Bloccato da: evil Spegnimento annullato (" + std::string(80, 'y') + "…)");
}

} // namespace
} // namespace nuvra
