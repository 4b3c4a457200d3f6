// How long after each second begins the clock's new second reaches the screen: the window runs
// on the real widgets with the system clock and its own timers, and every paint of the dial
// that shows a new second is timed against the wall clock. Prints the median, 95th percentile
// and worst offset over the run. Run inside scripts/with-test-session.sh:
//   build/bench/second_drawn_latency [seconds, default 30]

#include "app/clock_window.h"
#include "platform/fake/fake_services.h"
#include "platform/linux/system_clock.h"
#include "platform/platform.h"
#include "platform/qt/qt_picture_box.h"
#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using namespace nuvra;

double msIntoTheSecond() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return static_cast<double>(ns % 1'000'000'000) / 1e6;
}

// Times the first paint of the dial after the clock handler took a new second. Watched at the
// application: the widget that paints the dial can change once the window is shown (the X
// server's own window for it).
class SecondPaints : public QObject {
public:
    SecondPaints(const ClockWindow& form, qt::QtPictureBox& dial) : m_form(form), m_dial(dial) {}
    std::vector<double> offsets;

    bool eventFilter(QObject* target, QEvent* e) override {
        if (e->type() != QEvent::Paint || target != m_dial.paintTarget())
            return false;
        const auto& drawn = m_form.drawnTime();
        if (drawn && drawn->second != m_timed) {
            const double ms = msIntoTheSecond();
            // The first paint is the window appearing, whenever in the second that was.
            if (m_timed)
                offsets.push_back(ms);
            m_timed = drawn->second;
        }
        return false;
    }

private:
    const ClockWindow& m_form;
    qt::QtPictureBox& m_dial;
    std::optional<int> m_timed;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

} // namespace

int main(int argc, char** argv) {
    // The display connection set up as the program sets it up.
    nuvra::prepareToolkitEnvironment();
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;

    fake::VirtualTime time;
    fake::FakeServices fakes{time};
    SystemClock clock;
    Services s = fakes.services();
    qt::QtToolkit toolkit(clock);
    ClockWindow form(toolkit,
                     {clock, s.keys, s.powerOff, s.systemTime, s.settings, s.dialogs, s.diagnostics,
                      s.notices, s.session, s.loginStart, s.programs, s.idle});
    if (!toolkit.load())
        return 1;
    SecondPaints paints(form, *static_cast<qt::QtPictureBox*>(toolkit.widgetNamed("dial")));
    app.installEventFilter(&paints);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    QApplication::exec();

    if (paints.offsets.empty()) {
        std::fprintf(stderr, "second_drawn_latency: no second was drawn\n");
        return 1;
    }
    std::printf("seconds drawn: %zu\n", paints.offsets.size());
    std::printf("after the boundary: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n",
                percentile(paints.offsets, 0.5), percentile(paints.offsets, 0.95),
                *std::max_element(paints.offsets.begin(), paints.offsets.end()));
    return 0;
}
