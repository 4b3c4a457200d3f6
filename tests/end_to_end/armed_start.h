#pragma once

// The start every armed end-to-end test shares: the real program with its clock started by
// libfaketime a few seconds before 22:00, armed for 22:00 as a user arms it, and what the
// stand-in for logind was asked meanwhile.

#include "end_to_end_session.h"
#include "focus_window.h"
#include "nuvra_process.h"
#include "private_bus.h"
#include "window_driver.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace nuvra::test {

// The program's clock starts this long before 22:00, unless a test needs longer: time enough to
// open the window and arm it, little enough to keep a test short. Whole seconds, under a minute.
inline constexpr long long LeadMs = 4000;
// How many times slower than usual the program runs here: NUVRA_TEST_SLOWDOWN, a whole number,
// set by the sanitizer preset, whose program takes several times longer to start and to arm
// beside the other tests ctest runs; 1 when unset.
long long testSlowdown();
inline constexpr const char* ShutdownTime = "22:00";
inline constexpr const char* ArmedCaption = "Spengo alle 22:00";
inline constexpr const char* PowerOffMethod = "org.freedesktop.login1.Manager.PowerOff";

void sleepUntil(long long realtime);
std::vector<std::string> linesOf(const std::string& text);

std::vector<LoggedCall> powerOffs(const StandIn& standIn);
// The power-off requests, once there are at least `count` or realtimeMs() has reached `until`.
std::vector<LoggedCall> waitForPowerOffs(const StandIn& standIn, std::size_t count,
                                         long long until);

struct ArmedProgram {
    std::optional<NuvraProcess> nuvra;
    std::optional<WindowDriver> window;
    // Its lead on an unloaded machine; the lead it is given is startLeadMs().
    long long leadMs = LeadMs;
    // The caption that says it is armed, for the action it is armed for.
    std::string armedCaption = ArmedCaption;
    // The hour the clock shows at launch, in the zone it starts in: the one before 22:00 unless
    // a test moves the program into another zone before the minute comes.
    int startHour = 21;

    // When the program's clock reaches 22:00, on the real clock. The faked clock starts as the
    // program loads, a few milliseconds after the launch.
    long long minuteStartMs() const { return nuvra->launchedAtMs() + startLeadMs(); }
    long long startLeadMs() const { return leadMs * testSlowdown(); }
    // Whether it was armed before 22:00; a machine too busy may need a second try.
    bool armedInTime() const { return realtimeMs() < minuteStartMs(); }
};

// Launches nuvra as `launch` says, with its clock armed.startLeadMs() before 22:00 (through its
// clock offset file when it has one), and arms it for 22:00: the time typed into the box, which has
// the focus at start, then a click on Attiva. Fails the test, fatally, when it cannot.
void launchArmed(ArmedProgram& armed, const ScratchHome& home, Launch launch);

// The fault cases while armed: a home of their own, and another window for the user to have gone
// on to, where the keys typed at 22:00 land. Skipped without a faked clock.
// A test of the program armed under the fake clock, in a scratch home; skipped where the clock
// cannot be faked.
class ArmedTest : public EndToEndTest {
protected:
    void SetUp() override;

    ScratchHome m_home;
};

class FaultWhileArmedTest : public ArmedTest {
protected:
    void SetUp() override;

    FocusWindow m_elsewhere;
};

} // namespace nuvra::test
