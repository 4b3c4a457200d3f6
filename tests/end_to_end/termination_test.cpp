// The program asked to end from outside (logout, a closed terminal, Ctrl+C) whatever it is
// doing, and the program losing its display: it ends at once, writes what it has to write, and
// says what happened.

#include "armed_start.h"
#include "end_to_end_session.h"
#include "ini_text.h"
#include "nuvra_process.h"
#include "private_bus.h"
#include "private_xvfb.h"
#include "window_driver.h"

#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

using Termination = EndToEndTest;

bool waitForBox(long long pid) {
    for (int i = 0; i < 100; ++i, QThread::msleep(50))
        if (!shownWindows(pid, BoxTitle).empty())
            return true;
    return false;
}

TEST_F(Termination, ASignalInAnyStateWritesTheSettingsAndEndsWithZero) {
    struct Situation {
        const char* name;
        // Brings the program there from its start; false if it could not.
        std::function<bool(const NuvraProcess&, const WindowDriver&)> reach;
    };
    const Situation situations[] = {
        {"the set-time box open",
         [](const NuvraProcess& nuvra, const WindowDriver& window) {
             window.chooseSetTimeByKeys();
             return waitForBox(nuvra.pid());
         }},
        {"a warning box open",
         [](const NuvraProcess& nuvra, const WindowDriver& window) {
             window.typeShutdownTime("ab");
             window.clickCommandButton();
             return waitForBox(nuvra.pid());
         }},
        {"armed",
         [](const NuvraProcess&, const WindowDriver& window) {
             // Hours away, so that nothing is typed while the test runs.
             const std::string later = QTime::currentTime()
                                           .addSecs(6 * 3600)
                                           .toString(QStringLiteral("HH:mm"))
                                           .toStdString();
             window.typeShutdownTime(later);
             window.clickCommandButton();
             return window.waitForCaption("Spengo alle " + later, 5s);
         }},
    };
    struct Signal {
        const char* name;
        int number;
    };
    const Signal requests[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    const IniText written = {
        {"Hands", {{"Hcolor", "\" 0\""}, {"Mcolor", "\" 0\""}, {"Scolor", "\" 0\""}}}};
    // Opening Opzioni asks logind whether the computer can hibernate: a machine with logind.
    const StandIn logind{{"--login1", "answer"}};
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();

    for (const Situation& situation : situations) {
        for (const Signal& signal : requests) {
            SCOPED_TRACE(std::string(signal.name) + " with " + situation.name);
            ScratchHome home;
            ASSERT_TRUE(home.failure().empty()) << home.failure();
            NuvraProcess nuvra(home, Launch{});
            ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
            const auto window = WindowDriver::waitFor(nuvra.pid(), 10s);
            ASSERT_TRUE(window) << "nuvra showed no window within 10 s\n" << nuvra.outputs();
            ASSERT_TRUE(window->focus());
            ASSERT_TRUE(situation.reach(nuvra, *window)) << nuvra.outputs();

            nuvra.sendSignal(signal.number);
            ASSERT_TRUE(nuvra.waitForExit(5s)) << "nuvra did not end\n" << nuvra.outputs();
            EXPECT_TRUE(nuvra.exitedNormally());
            EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
            // An empty store: the first close makes the three keys.
            EXPECT_EQ(readIniText(home.settingsFilePath()), written);
            EXPECT_EQ(nuvra.standardError(), "");
        }
    }
}

TEST_F(Termination, TheDisplayGoingAwayEndsTheProgramAtOnceSayingSo) {
    std::optional<PrivateXvfb> display(std::vector<std::string>{"-screen", "0", "1024x768x24"});
    ASSERT_EQ(display->error(), "");
    const QString name = QString::fromStdString(display->display());
    ScratchHome home;
    ASSERT_TRUE(home.failure().empty()) << home.failure();
    Launch launch;
    launch.display = name;
    NuvraProcess nuvra(home, launch);
    ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
    // A start on a display of its own beside the other tests; slower under the sanitizers.
    ASSERT_TRUE(WindowDriver::waitFor(nuvra.pid(), 10s * testSlowdown(), name))
        << "nuvra showed no window within 10 s\n"
        << nuvra.outputs();

    display.reset();
    ASSERT_TRUE(nuvra.waitForExit(3s * testSlowdown()))
        << "nuvra was still running 3 s after its display ended\n"
        << nuvra.outputs();
    EXPECT_TRUE(nuvra.exitedNormally()) << nuvra.outputs();
    const std::string error = nuvra.standardError();
    EXPECT_NE(error.find("nuvra: il collegamento allo schermo grafico " + name.toStdString() +
                         " si è interrotto"),
              std::string::npos)
        << error;
}

} // namespace
} // namespace nuvra::test
