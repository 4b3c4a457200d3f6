#include "core/line_diff.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nuvra {
namespace {

TEST(ForEachChangedLine, OnlyWhereTheBatchesDiffer) {
    struct Case {
        std::string shown;
        std::string next;
        std::vector<std::size_t> changed;
    };
    // One letter a line, in drawing order.
    const Case cases[] = {
        {"hms", "hms", {}},     // a watcher tick that changes nothing
        {"hms", "hmt", {2}},    // the second hand moved
        {"hms", "smh", {0, 2}}, // the same lines in another order: crossings differ
        {"hms", "hm", {2}},     // a line gone
        {"hm", "hms", {2}},     // a line added
        {"", "hms", {0, 1, 2}}, // the first drawing
        {"hms", "", {0, 1, 2}}, // cleared
        {"", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown + " -> " + c.next);
        std::vector<std::size_t> changed;
        forEachChangedLine(
            c.shown.size(), c.next.size(),
            [&](std::size_t at) { return c.shown[at] == c.next[at]; },
            [&](std::size_t at) { changed.push_back(at); });
        EXPECT_EQ(changed, c.changed);
    }
}

} // namespace
} // namespace nuvra
