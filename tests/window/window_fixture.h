#pragma once

#include "platform/fake/fake_toolkit.h"
#include "toolkit_pacing.h"
#include "toolkit_window_fixture.h"

namespace nuvra::test {

// The fake binding, in virtual time: time passes only as a test advances it, and the wall clock
// moves with it.
struct FakeBinding {
    using Toolkit = fake::FakeToolkit;
    struct Parts {
        explicit Parts(fake::VirtualTime& time)
            : toolkit(time), services(time, toolkit.handlerDispatch()) {}
        fake::FakeToolkit toolkit;
        fake::FakeServices services;
    };
    static constexpr LocalDateTime startTime{2026, 12, 12, 21, 47, 5, 0};

    static void show(Toolkit& toolkit) { toolkit.run(); }
    // Advances virtual time a little at a time until `done` or `ms` have passed.
    template <typename F> static bool waitFor(Toolkit& toolkit, F done, int ms) {
        for (int waited = 0; !done() && waited < ms; waited += 10)
            toolkit.advance(10);
        return done();
    }
    static void runPending(Toolkit&) {}

    // Setting the virtual wall clock tells the toolkit itself, as a desktop would.
    static std::vector<ClockNotice<Toolkit>> clockNotices() {
        return {{"the clock was set", [](Toolkit&) {}}};
    }
    static void setWindowState(Toolkit&, ClockWindow& clockWindow, WindowState state) {
        clockWindow.window.setWindowState(state);
    }
    static std::vector<SightChange<Toolkit>> sightChanges() {
        const auto covered = [](bool covered) {
            return [=](Toolkit&, ClockWindow& clockWindow) {
                dynamic_cast<fake::FakeWindow&>(clockWindow.window).setCovered(covered);
            };
        };
        return {{"covered", covered(true), covered(false)}};
    }
    static void click(Toolkit& toolkit, const char* button) { toolkit.click(button); }
    static void letTimePass(Toolkit& toolkit, fake::VirtualTime&, int ms) { toolkit.advance(ms); }
};

// The real window on the fake binding: a test picks the wall-clock time, starts the window and
// advances virtual time.
class WindowTest : public ToolkitWindowTest<FakeBinding> {
protected:
    using ToolkitWindowTest::ToolkitWindowTest;

    fake::FakePictureBox& picture() {
        return dynamic_cast<fake::FakePictureBox&>(clockWindow->dial);
    }
};

} // namespace nuvra::test
