// The fake binding's programs, which the window's tests script: the end a test triggers runs the
// watch's handler once through the toolkit's dispatch, and refusals read as the real ones do.

#include "platform/fake/fake_services.h"

#include <gtest/gtest.h>

namespace nuvra::test {
namespace {

// Runs the call and returns the text of the PlatformError it throws, or "(not refused)" if it
// returns, so refusals can be compared with the texts of the text:: helpers.
template <typename Call> std::string refusalOf(Call call) {
    try {
        call();
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(not refused)";
}

TEST(FakeProgramWatch, TheEndATestTriggersRunsTheWatchOnceAndOnlyForTheWatchedProgram) {
    fake::VirtualTime time;
    fake::FakeServices fakes(time);
    fakes.programs = {{100, "backup", ""}, {200, "editor", "Documento - Editor"}};
    ProgramWatch& programs = fakes.services().programs;
    int ends = 0;
    programs.watch(100, {"program ended", [&] { ++ends; }});
    EXPECT_EQ(fakes.watchedPid(), 100);
    // Ending a program that is not watched still succeeds but must not run the handler.
    EXPECT_TRUE(fakes.endProgram(200));
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(fakes.endProgram(100));
    EXPECT_EQ(ends, 1);
    // The second end of 100 fails, the handler stays at one run, and the watch is cleared.
    EXPECT_FALSE(fakes.endProgram(100)) << "a program ended twice";
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(fakes.watchedPid(), std::nullopt);
    // Both ended programs have left the list.
    EXPECT_TRUE(programs.userPrograms().empty());
}

TEST(FakeProgramWatch, AStoppedWatchRunsNothingAndRefusalsReadAsTheRealOnes) {
    fake::VirtualTime time;
    fake::FakeServices fakes(time);
    fakes.programs = {{100, "backup", ""}, {101, "backup", ""}};
    fakes.otherUsersPids = {1};
    ProgramWatch& programs = fakes.services().programs;
    programs.watch(100, {"stopped", [] { ADD_FAILURE() << "a stopped watch ran"; }});
    // The watch is stopped before its program ends, so the failing handler must never run.
    programs.stopWatching();
    fakes.endProgram(100);
    // With pid 0 the choice goes by name; once 100 has ended, 101 is the only "backup" left.
    EXPECT_EQ(programs.choose({0, "backup"}).pid, 101);
    EXPECT_EQ(refusalOf([&] { programs.watch(100, {}); }), text::programNotRunning(100));
    // Pid 1 is listed among the other users' pids, so it is refused with that reason.
    EXPECT_EQ(refusalOf([&] { programs.choose({1, ""}); }), text::programOfAnotherUser(1, ""));
    EXPECT_EQ(refusalOf([&] {
                  programs.choose({0, "editor"});
              }),
              text::programNameNotOne("editor", 0));
    // A second "backup" beside 101 makes the name ambiguous, and the refusal carries the count 2.
    fakes.programs.push_back({102, "backup", ""});
    EXPECT_EQ(refusalOf([&] {
                  programs.choose({0, "backup"});
              }),
              text::programNameNotOne("backup", 2));
}

} // namespace
} // namespace nuvra::test
