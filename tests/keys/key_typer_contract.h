#pragma once

// What every KeyStrokeTyper promises, checked on each binding against real windows of the
// test's own: compiled into each binding's test program, which instantiates it with a fixture
// of its own (xtest_key_typer_test.cpp, send_input_key_typer_test.cpp). The fixture gives:
//
//   KeyTextTyper typer;  the typer, reached as the window's handlers reach it: through a key text
//   ::testing::AssertionResult showEdit();  a window whose edit field has the keyboard
//   void clearEdit();  empties the edit field, which keeps the keyboard
//   std::string editText() const;
//   ::testing::AssertionResult showForm();  a dialog box with an edit field and the push buttons
//       Primo and Secondo, in that tab order, the edit field having the keyboard
//   FormControl focusedFormControl() const;
//   int clicks(FormControl button) const;
//   static std::vector<TypedCase> bindingTypedCases();  characters only that binding can type
//   static const char* const noKeyError;  the error for a character no key of its keyboard gives
//
// How far a waiting call follows a key that opens a menu differs: under X11 the menu is open
// when the call returns; Windows leaves the key to the event loop, since the menu runs a modal
// loop of its own until later keys choose an entry. So each binding walks the shutdown
// sequence through a menu in its own file.

#include "key_text_typer.h"
#include "platform/services/diagnostics.h"
#include "platform/services/platform_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvra::test {

class RecordingDiagnostics final : public Diagnostics {
public:
    void report(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

enum class FormControl { Edit, First, Second, Other };

struct TypedCase {
    const char* name;
    const char* keys;
    const char* text;
};

template <typename Binding> class KeyTyperContract : public Binding {};
TYPED_TEST_SUITE_P(KeyTyperContract);

TYPED_TEST_P(KeyTyperContract, TypedCharactersHaveArrivedWhenTheCallReturns) {
    std::vector<TypedCase> cases = {
        {"plain characters", "abc 123", "abc 123"},
        {"characters that need Shift", "A+b{%}:?Z", "AB%:?Z"},
        {"the notation's own characters", "{+}{^}{%}{~}{{}{}}", "+^%~{}"},
        {"a letter key in braces stays unshifted", "{F}{f}", "ff"},
        {"editing keys and repeats", "abcd{Left 2}{BS}X{End}!", "aXcd!"},
        {"home and delete", "xyz{Home}{Del}", "yz"},
    };
    for (const TypedCase& c : TypeParam::bindingTypedCases())
        cases.push_back(c);
    ASSERT_TRUE(this->showEdit());
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        this->clearEdit();
        this->typer.typeKeys(c.keys, true);
        EXPECT_EQ(this->editText(), c.text);
    }
}

TYPED_TEST_P(KeyTyperContract, TabMovesTheFocusAndEnterPressesTheFocusedButton) {
    ASSERT_TRUE(this->showForm());

    this->typer.typeKeys("{Tab}", true);
    EXPECT_EQ(this->focusedFormControl(), FormControl::First);
    this->typer.typeKeys("{Enter}", true);
    EXPECT_EQ(this->clicks(FormControl::First), 1);

    this->typer.typeKeys("+{Tab}", true);
    EXPECT_EQ(this->focusedFormControl(), FormControl::Edit);
    this->typer.typeKeys("{Tab 2}~", true);
    EXPECT_EQ(this->focusedFormControl(), FormControl::Second);
    EXPECT_EQ(this->clicks(FormControl::Second), 1);
    EXPECT_EQ(this->clicks(FormControl::First), 1);
}

TYPED_TEST_P(KeyTyperContract, MalformedTextIsRefusedBeforeAnyKeyGoesOut) {
    ASSERT_TRUE(this->showEdit());
    try {
        this->typer.typeKeys("abc{Entr}", true);
        FAIL() << "no error for a malformed key text";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), "cannot type keys: key text \"abc{Entr}\": unknown key name "
                                   "\"Entr\" at column 4");
    }
    // Anything that went out has arrived once a waiting call for no keys returns.
    this->typer.typeKeys("", true);
    EXPECT_EQ(this->editText(), "");
}

TYPED_TEST_P(KeyTyperContract, ACharacterNoKeyProducesIsRefusedBeforeAnyKeyGoesOut) {
    ASSERT_TRUE(this->showEdit());
    try {
        this->typer.typeKeys("ab\u20ac", true);
        FAIL() << "no error for a character the keyboard lacks";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), TypeParam::noKeyError);
    }
    this->typer.typeKeys("", true);
    EXPECT_EQ(this->editText(), "");
}

REGISTER_TYPED_TEST_SUITE_P(KeyTyperContract, TypedCharactersHaveArrivedWhenTheCallReturns,
                            TabMovesTheFocusAndEnterPressesTheFocusedButton,
                            MalformedTextIsRefusedBeforeAnyKeyGoesOut,
                            ACharacterNoKeyProducesIsRefusedBeforeAnyKeyGoesOut);

} // namespace nuvra::test
