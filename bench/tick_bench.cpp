// The clock and watcher ticks on the real widgets. The clock ticks ten times a second and the
// watcher fifty times while armed, so both must cost next to nothing when nothing changes.

#include "app/clock_window.h"
#include "platform/fake/fake_services.h"
#include "platform/linux/system_clock.h"
#include "platform/platform.h"
#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace nuvra;

// The window on the Qt widgets with the real system clock; the other services are the
// recording fakes, since no tick here reaches them.
struct BenchWindow {
    fake::VirtualTime time;
    fake::FakeServices fakes{time};
    SystemClock clock;
    qt::QtToolkit toolkit;
    std::unique_ptr<ClockWindow> form;

    explicit BenchWindow(Clock& clockToUse) : toolkit(clockToUse) {
        Services s = fakes.services();
        Services withClock{clockToUse, s.keys,       s.powerOff,    s.systemTime,
                           s.settings, s.dialogs,    s.diagnostics, s.notices,
                           s.session,  s.loginStart, s.programs,    s.idle};
        form = std::make_unique<ClockWindow>(toolkit, withClock);
        toolkit.load();
        // Stop the window's own timers: the benchmark calls the handlers itself.
        form->clockTimer.setEnabled(false);
        QApplication::processEvents();
    }
};

void BM_ClockTickSecondUnchanged(benchmark::State& state) {
    SystemClock clock;
    BenchWindow w(clock);
    w.form->onClockTick();
    QApplication::processEvents();
    for (auto _ : state)
        w.form->onClockTick(); // about once in a million calls the second really changes
}
BENCHMARK(BM_ClockTickSecondUnchanged);

// A clock whose second moves on at every reading, so every tick redraws.
class SteppingClock : public Clock {
public:
    LocalDateTime now() const override {
        ++m_second;
        return {2026, 12, 12, 10, 10, static_cast<int>(m_second % 60), 0};
    }

private:
    mutable long m_second = 0;
};

void BM_ClockTickRedrawWithRepaint(benchmark::State& state) {
    SteppingClock clock;
    BenchWindow w(clock);
    for (auto _ : state) {
        w.form->onClockTick();
        // The repaint of the area the old and new hands cover happens here.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ClockTickRedrawWithRepaint)->Unit(benchmark::kMicrosecond);

void BM_WatcherTick(benchmark::State& state) {
    SystemClock clock;
    BenchWindow w(clock);
    w.form->shutdownTimeBox.setText("23:59");
    w.form->onWatcherTick();
    QApplication::processEvents();
    for (auto _ : state)
        w.form->onWatcherTick();
    QApplication::processEvents();
}
BENCHMARK(BM_WatcherTick);

} // namespace

int main(int argc, char** argv) {
    // The display connection set up as the program sets it up.
    nuvra::prepareToolkitEnvironment();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
