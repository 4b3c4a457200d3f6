#pragma once

// The paced timers on the real window, on one binding: what the window is told brings them
// forward at once. A binding's tests instantiate the suite with their `Binding`
// (toolkit_window_fixture.h), which also says how the window is told things:
//   static std::vector<ClockNotice<Toolkit>> clockNotices();   each way a clock change is told
//   static void setWindowState(Toolkit&, ClockWindow&, WindowState);  as the user would
//   static std::vector<SightChange<Toolkit>> sightChanges();   each way the window leaves sight
//   static void click(Toolkit&, const char* button);
//   static void letTimePass(Toolkit&, fake::VirtualTime&, int ms);    the wall clock moves on
//   static void runPending(Toolkit&);

#include "toolkit_window_fixture.h"

#include <functional>
#include <vector>

namespace nuvra::test {

template <typename Toolkit> struct ClockNotice {
    const char* what;
    std::function<void(Toolkit&)> tell;
};

// A way the window goes out of sight while it is not minimised, as the desktop says it.
template <typename Toolkit> struct SightChange {
    const char* what;
    std::function<void(Toolkit&, ClockWindow&)> hide;
    std::function<void(Toolkit&, ClockWindow&)> reveal;
};

// The wall clock is at a whole second when the test acts (on the real toolkits it stands still;
// in virtual time it moves only while the test waits), so the clock's next run is aimed a full
// second away: a run well before that was brought forward by what the test did.
template <typename Binding> class ToolkitPacing : public ToolkitWindowTest<Binding> {
protected:
    static constexpr int WellBeforeTheNextSecond = 500;

    ToolkitPacing() : ToolkitWindowTest<Binding>({2026, 12, 12, 9, 15, 45, 0}) {}

    void startAndSettle() {
        this->start();
        ASSERT_TRUE(this->waitFor([&] { return this->clockWindow->drawnTime().has_value(); }));
        Binding::runPending(this->toolkit);
    }

    void setWindowState(WindowState state) {
        Binding::setWindowState(this->toolkit, *this->clockWindow, state);
    }

    bool drawnSecondIs(int second) const {
        const auto& drawn = this->clockWindow->drawnTime();
        return drawn && drawn->second == second;
    }
};

TYPED_TEST_SUITE_P(ToolkitPacing);

TYPED_TEST_P(ToolkitPacing, AChangedWallClockIsDrawnAtOnce) {
    this->startAndSettle();
    int second = 30; // a new second each time, or the clock would rightly draw nothing
    for (const auto& notice : TypeParam::clockNotices()) {
        SCOPED_TRACE(notice.what);
        this->time.setWallClock({2026, 12, 12, 17, 2, ++second, 0});
        notice.tell(this->toolkit);
        EXPECT_TRUE(this->waitFor([&] { return this->drawnSecondIs(second); },
                                  this->WellBeforeTheNextSecond));
        EXPECT_EQ(this->clockWindow->drawnTime()->hour, 17);
    }
}

TYPED_TEST_P(ToolkitPacing, MinimisedTheClockStandsAndShownAgainItCatchesUpAtOnce) {
    this->startAndSettle();
    const int drawn = this->clockWindow->drawnTime()->second;
    this->setWindowState(WindowState::Minimized);
    ASSERT_EQ(this->clockWindow->window.windowState(), WindowState::Minimized);
    TypeParam::letTimePass(this->toolkit, this->time, 5000); // the hands would have moved
    EXPECT_FALSE(this->waitFor([&] { return !this->drawnSecondIs(drawn); }, 1300))
        << "the minimised clock ticked";
    EXPECT_FALSE(this->toolkit.pacerIsWaiting()) << "nothing is left to wake the program";

    this->setWindowState(WindowState::Normal);
    EXPECT_TRUE(this->waitFor([&] { return this->drawnSecondIs(this->time.wallClock().second); },
                              this->WellBeforeTheNextSecond));
    EXPECT_TRUE(this->toolkit.pacerIsWaiting());
}

TYPED_TEST_P(ToolkitPacing, OutOfSightTheClockStandsAndSeenAgainItCatchesUpAtOnce) {
    this->startAndSettle();
    for (const auto& change : TypeParam::sightChanges()) {
        SCOPED_TRACE(change.what);
        const int drawn = this->clockWindow->drawnTime()->second;
        change.hide(this->toolkit, *this->clockWindow);
        ASSERT_TRUE(this->waitFor([&] { return !this->clockWindow->window.inSight(); }, 2000));
        TypeParam::letTimePass(this->toolkit, this->time, 5000);
        EXPECT_FALSE(this->waitFor([&] { return !this->drawnSecondIs(drawn); }, 1300))
            << "the clock ticked out of sight";
        EXPECT_FALSE(this->toolkit.pacerIsWaiting()) << "nothing is left to wake the program";

        change.reveal(this->toolkit, *this->clockWindow);
        EXPECT_TRUE(
            this->waitFor([&] { return this->drawnSecondIs(this->time.wallClock().second); },
                          this->WellBeforeTheNextSecond));
        EXPECT_TRUE(this->clockWindow->window.inSight());
        EXPECT_TRUE(this->toolkit.pacerIsWaiting());
    }
}

TYPED_TEST_P(ToolkitPacing, ArmedAndMinimisedATimeTypedForThisMinuteTriggersAtOnce) {
    this->startAndSettle();
    this->clockWindow->shutdownTimeBox.setText("22:00");
    TypeParam::click(this->toolkit, "armButton");
    ASSERT_TRUE(this->clockWindow->shutdownWatcher.enabled());
    ASSERT_EQ(this->clockWindow->window.windowState(), WindowState::Minimized);
    // The watcher now waits for the minute boundary, 15 s away on the standing clock.
    this->clockWindow->shutdownTimeBox.setText("09:15");
    EXPECT_TRUE(this->waitFor([&] { return this->clockWindow->closingStageTimer.enabled(); },
                              this->WellBeforeTheNextSecond));
    this->clockWindow->onDisarmClicked();
}

REGISTER_TYPED_TEST_SUITE_P(ToolkitPacing, AChangedWallClockIsDrawnAtOnce,
                            MinimisedTheClockStandsAndShownAgainItCatchesUpAtOnce,
                            OutOfSightTheClockStandsAndSeenAgainItCatchesUpAtOnce,
                            ArmedAndMinimisedATimeTypedForThisMinuteTriggersAtOnce);

} // namespace nuvra::test
