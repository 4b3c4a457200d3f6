#include "platform/qt/qt_controls.h"
#include "qt_fixture.h"

#include <QWidget>
#include <thread>

namespace nuvra::test {
namespace {

TEST(QtContract, ALengthLimitKeepsTheFirstCharacters) {
    QWidget parent;
    qt::QtTextBox box({"box", {0, 0, 1500, 300}, "", 5, 0, 0, {}}, &parent, {});
    struct Case {
        const char* set;
        const char* kept;
    };
    // U+1F600 is two UTF-16 units: kept whole at the cut, and counted as one character.
    const Case cases[] = {{"21:47:05", "21:47"},
                          {"abc", "abc"},
                          {"", ""},
                          {"èèèèèèè", "èèèèè"},
                          {"1234\U0001F6006", "1234\U0001F600"},
                          {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
                           "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"},
                          {"21:47:05", "21:47"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        box.setText(c.set);
        EXPECT_EQ(box.text(), c.kept);
    }
    qt::QtTextBox unlimited({"free", {0, 0, 1500, 300}, "", 0, 0, 0, {}}, &parent, {});
    unlimited.setText("Inserisci l'ora dello spegnimento");
    EXPECT_EQ(unlimited.text(), "Inserisci l'ora dello spegnimento");
}

TEST(QtContract, ButtonColorReadsBackExactly) {
    QWidget parent;
    qt::QtCommandButton button({"b", {0, 0, 855, 495}, "Attiva", Green, true, {}}, &parent, [] {});
    for (Color c : {Red, Green, systemColor(15), Color{0x123456}}) {
        button.setBackColor(c);
        EXPECT_EQ(button.backColor(), c);
    }
}

TEST(QtContract, EnablingARunningTimerKeepsItsPhase) {
    QObject owner;
    int ticks = 0;
    qt::QtTimer timer({"t", 400, true, TimerPace::Interval, {}}, &owner, [&] { ++ticks; });
    const auto* q = owner.findChild<QTimer*>("t");
    ASSERT_TRUE(q);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    timer.setEnabled(true);
    // A restarted interval would have about 400 ms left again.
    EXPECT_LE(q->remainingTime(), 200);
    timer.setEnabled(false);
    EXPECT_FALSE(timer.enabled());
    timer.setEnabled(true);
    EXPECT_GT(q->remainingTime(), 300);
}

} // namespace
} // namespace nuvra::test
