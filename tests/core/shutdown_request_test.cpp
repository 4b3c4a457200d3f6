#include "core/shutdown_request.h"

#include <gtest/gtest.h>

#include <string>

namespace nuvra {
namespace {

using Kind = ShutdownRequest::Kind;

// A request is read whole, once, from the texts a caller sent: what arms is exactly what was
// asked, and a text no request can be is refused, never cut to one.
TEST(ShutdownRequest, ReadWholeOrRefused) {
    struct Case {
        std::string time;
        std::string action;
        std::optional<ShutdownRequest> request;
        std::string refusal;
    };
    const std::string huge(60 * 1024, '1');
    const Case cases[] = {
        {"22:00", "", ShutdownRequest{Kind::TimeOfDay, 22 * 60, {}}, ""},
        {" 22:00", "", ShutdownRequest{Kind::TimeOfDay, 22 * 60, {}}, ""},
        {"7.30", "reboot", ShutdownRequest{Kind::TimeOfDay, 7 * 60 + 30, ShutdownAction::Reboot},
         ""},
        // Blanks before a countdown do not cut it short: sixty minutes, not six.
        {"   +60", "", ShutdownRequest{Kind::Countdown, 60, {}}, ""},
        {"+1:30", "suspend", ShutdownRequest{Kind::Countdown, 90, ShutdownAction::Suspend}, ""},
        {"+0", "", std::nullopt, "Orario inserito non valido... +0"},
        {"22:00:00", "", std::nullopt, "Orario inserito non valido... 22:00:00"},
        {"22:00", "halt", std::nullopt,
         "azione sconosciuta: halt (poweroff, reboot, suspend, hibernate, logout o lock)"},
        {huge, "", std::nullopt, "richiesta troppo lunga (al massimo 64 caratteri)"},
        {"22:00", huge, std::nullopt, "richiesta troppo lunga (al massimo 64 caratteri)"},
        {"22:00" + std::string(59, ' '), "", ShutdownRequest{Kind::TimeOfDay, 22 * 60, {}}, ""},
        {"22:00" + std::string(60, ' '), "", std::nullopt,
         "richiesta troppo lunga (al massimo 64 caratteri)"},
        // Repeated to the caller as one line of text.
        {"22:00\nok", "", std::nullopt, "Orario inserito non valido... 22:00 ok"},
        {"22:00", "reboot\n<b>", std::nullopt,
         "azione sconosciuta: reboot <b> (poweroff, reboot, suspend, hibernate, logout o lock)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.substr(0, 20) + " / " + c.action.substr(0, 20));
        const ShutdownRequestReading reading = readShutdownRequest(c.time, c.action);
        EXPECT_EQ(reading.request, c.request);
        EXPECT_EQ(reading.refusal, c.refusal);
    }
}

TEST(ShutdownRequest, ACountdownEndsCountedFromWhenItIsTaken) {
    const LocalDateTime now{2026, 12, 14, 21, 47, 30, 0};
    EXPECT_EQ((ShutdownRequest{Kind::Countdown, 60, {}}.shutdownMinute(now)), 22 * 60 + 48);
    EXPECT_EQ((ShutdownRequest{Kind::TimeOfDay, 22 * 60, {}}.shutdownMinute(now)), 22 * 60);
}

} // namespace
} // namespace nuvra
