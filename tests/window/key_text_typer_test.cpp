// Key texts are read once, above every binding: the fake one sees only well-formed sequences,
// so a typo in the texts the window sends fails here as it would on a real keyboard.

#include "key_text_typer.h"
#include "platform/fake/fake_services.h"
#include "platform/services/platform_error.h"

#include <gtest/gtest.h>

namespace nuvra::test {
namespace {

TEST(KeyTextTyper, HandsWellFormedTextsOnAndRefusesMalformedOnesWithOneMessage) {
    fake::VirtualTime time;
    fake::FakeServices fakes(time);
    KeyTextTyper typer(fakes.services().keys);

    typer.typeKeys("%{F}", true);
    typer.typeKeys("{Tab}", false);
    try {
        typer.typeKeys("{Entr}", true);
        ADD_FAILURE() << "no error for a malformed key text";
    } catch (const PlatformError& e) {
        EXPECT_STREQ(e.what(), "cannot type keys: key text \"{Entr}\": unknown key name \"Entr\" "
                               "at column 1");
    }
    EXPECT_EQ(fakes.trace, (fake::Trace{{0, "keys", "%{F}"}, {0, "keys-nowait", "{Tab}"}}));
}

} // namespace
} // namespace nuvra::test
