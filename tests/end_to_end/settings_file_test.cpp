// The hand colours and the switch-off action through the real settings file: read at start-up,
// the colours shown on the dial, and on the way out, with nothing to change, the file left
// exactly as it was.

#include "end_to_end_session.h"
#include "file_snapshot.h"
#include "ini_text.h"
#include "nuvra_process.h"
#include "window_driver.h"
#include "xwd_image.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

using SettingsFile = EndToEndTest;

struct HandColour {
    const char* key;
    Rgb shown; // the colour's value in the 16-colour text-mode palette
};

// Light red, light green and yellow: none of them is in the dial picture.
const HandColour Hands[] = {
    {"Hcolor", {0xFF, 0x55, 0x55}},
    {"Mcolor", {0x55, 0xFF, 0x55}},
    {"Scolor", {0xFF, 0xFF, 0x55}},
};

// Laid out by hand, with a comment: a rewrite by the settings library would not keep either.
const std::string StoredSettings = "; my clock\n"
                                   "[Hands]\n"
                                   "Hcolor = \" 12\"\n"
                                   "Mcolor=\" 10\"\n"
                                   "Scolor=\" 14\"\n"
                                   "\n"
                                   "[Shutdown]\n"
                                   "Action=reboot\n"
                                   "\n"
                                   "[Other]\n"
                                   "Keep=this value\n";

// Each hand is drawn in its stored colour. The first picture may come before the first paint,
// so the window is looked at until every colour is there or five seconds have passed.
void expectHandsDrawnInStoredColours(unsigned long window) {
    constexpr int EnoughPixels = 5;
    std::string error;
    std::vector<int> counts;
    const QDeadlineTimer deadline(5s);
    do {
        const auto picture = grabWindow(window, error);
        ASSERT_TRUE(picture) << error;
        counts.clear();
        for (const HandColour& hand : Hands)
            counts.push_back(picture->count(hand.shown));
        if (std::all_of(counts.begin(), counts.end(), [](int n) { return n >= EnoughPixels; }))
            return;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    for (std::size_t i = 0; i < counts.size(); ++i)
        ADD_FAILURE() << Hands[i].key << ": " << counts[i] << " pixels in its colour, "
                      << EnoughPixels << " expected at least";
}

TEST_F(SettingsFile, HandColoursAreShownAndTheFileIsLeftAsItWas) {
    const bool canGrab = !QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty();
    if (!canGrab)
        std::cout
            << "[ note ] xwd is not installed (Debian: x11-apps); the dial is not looked at\n";

    struct Case {
        const char* name;
        std::function<void(NuvraProcess&, const WindowDriver&)> close;
    };
    const Case cases[] = {
        {"File > Exit",
         [](NuvraProcess&, const WindowDriver& window) {
             ASSERT_TRUE(window.focus());
             window.chooseFileExitByKeys();
         }},
        {"SIGTERM, as at logout",
         [](NuvraProcess& nuvra, const WindowDriver&) { nuvra.terminate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchHome home;
        ASSERT_TRUE(home.failure().empty()) << home.failure();
        writeTextFile(home.settingsFilePath(), StoredSettings);
        const FileSnapshot before = snapshotOf(home.settingsFilePath());

        NuvraProcess nuvra(home, Launch{});
        ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
        const auto window = WindowDriver::waitFor(nuvra.pid(), 10s);
        ASSERT_TRUE(window) << "nuvra showed no window within 10 s\n" << nuvra.outputs();
        if (canGrab)
            expectHandsDrawnInStoredColours(window->id());

        c.close(nuvra, *window);
        ASSERT_TRUE(nuvra.waitForExit(10s)) << "nuvra did not end\n" << nuvra.outputs();
        EXPECT_TRUE(nuvra.exitedNormally());
        EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
        const FileSnapshot after = snapshotOf(home.settingsFilePath());
        EXPECT_EQ(after, before) << "what changed: " << differences(before, after);
        EXPECT_EQ(nuvra.standardError(), "");
    }
}

} // namespace
} // namespace nuvra::test
