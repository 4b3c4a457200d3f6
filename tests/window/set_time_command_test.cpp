#include "window_fixture.h"

#include <gmock/gmock.h>

namespace nuvra::test {
namespace {

using fake::TraceEntry;

constexpr LocalDateTime NineOFive{2026, 12, 12, 9, 5, 0, 0};
const std::string Asked = "Nuvra: Inserisci l'ora nel formato 00:00:00 [09:05:00]";

class SetTimeCommand : public WindowTest {
protected:
    SetTimeCommand() : WindowTest(NineOFive) {}
    void SetUp() override { start(); }

    // Chooses the menu item with the given answers queued for the input box; returns the trace
    // of that one command.
    std::vector<std::string> choose(std::deque<std::string> answers) {
        services.askAnswers = std::move(answers);
        const std::size_t before = services.trace.size();
        toolkit.chooseMenu("setTimeItem");
        std::vector<std::string> out;
        for (std::size_t i = before; i < services.trace.size(); ++i)
            out.push_back(services.trace[i].kind + " " + services.trace[i].text);
        return out;
    }
};

TEST_F(SetTimeCommand, AnswersThatLeaveTheClockAlone) {
    struct Case {
        const char* name;
        std::deque<std::string> answers;
    };
    const Case cases[] = {
        {"OK without editing", {}},
        {"Cancel or an emptied field", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(choose(c.answers), ::testing::ElementsAre("ask " + Asked));
    }
}

// Whatever is not empty and not the offered text as it stands is read as a time of day once; the
// system clock receives the time, the warning names the text as typed.
TEST_F(SetTimeCommand, AnswersAreReadOnceAndSetOrWarned) {
    struct Case {
        const char* answer;
        const char* outcome; // the trace line after the box
    };
    const Case cases[] = {
        {"23:59:30", "set-time 23:59:30"},
        {"9:05:00", "set-time 09:05:00"}, // the offered time, written differently
        {" 09:05:00", "set-time 09:05:00"},
        {"7:30", "set-time 07:30:00"},
        {"abc", "message Nuvra: Orario inserito non valido... abc"},
        {"   ", "message Nuvra: Orario inserito non valido...    "},
        {"24:00:00", "message Nuvra: Orario inserito non valido... 24:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_THAT(choose({c.answer}), ::testing::ElementsAre("ask " + Asked, c.outcome));
        time.setWallClock(NineOFive);
    }
}

TEST_F(SetTimeCommand, TheDateStaysAndTheHandsFollowAtTheNextSecond) {
    choose({"23:59:30"});
    const LocalDateTime now = time.wallClock();
    EXPECT_EQ(now.day, 12);
    EXPECT_EQ(now.hour, 23);
    toolkit.advance(1100);
    EXPECT_EQ(clockWindow->drawnTime()->hour, 23);
    EXPECT_EQ(clockWindow->drawnTime()->minute, 59);
}

TEST_F(SetTimeCommand, ARefusalSaysWhyInsteadOfBlamingTheTime) {
    services.refuseSetTime = "la sincronizzazione automatica dell'ora è attiva";
    EXPECT_THAT(choose({"10:00:00"}),
                ::testing::ElementsAre("ask " + Asked,
                                       "message Nuvra: Impossibile impostare l'ora: la "
                                       "sincronizzazione automatica dell'ora è attiva"));
    EXPECT_EQ(time.wallClock().hour, 9);
}

TEST_F(SetTimeCommand, SettingTheClockIntoTheArmedMinuteTriggersAtTheNextTick) {
    clockWindow->shutdownTimeBox.setText("22:00");
    toolkit.click("armButton");
    choose({"22:00:10"});
    toolkit.advance(20);
    EXPECT_TRUE(clockWindow->closingStageTimer.enabled());
}

} // namespace
} // namespace nuvra::test
