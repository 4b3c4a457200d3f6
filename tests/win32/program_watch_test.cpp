// The Windows watch against real processes under Wine: probes of the test's own that end when
// the test closes their input, and the test itself.

#include "core/italian_texts.h"
#include "platform/win32/win32_program_watch.h"
#include "probe_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>

#include <tlhelp32.h>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

// Handles the test thread's messages, the watch's among them, until `done` holds or `limit` has
// passed.
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG message{};
        // Messages are drained before done is checked, so a handler posted to this thread can run
        // first. The deadline is checked only after one full pass, so even a zero limit polls
        // once.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Wakes early when any input reaches the queue, otherwise after 20 ms.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

template <typename Call> std::string refusalOf(Call call) {
    try {
        call();
    } catch (const PlatformError& e) {
        // Any exception other than PlatformError passes through. A call that returns normally
        // yields the fixed marker, so tests compare refusals as plain strings.
        return e.what();
    }
    return "(not refused)";
}

const RunningProgram* listed(const std::vector<RunningProgram>& programs, int pid) {
    const auto found = std::find_if(programs.begin(), programs.end(),
                                    [pid](const RunningProgram& p) { return p.pid == pid; });
    // Points into programs, so the result is valid only while that vector lives.
    return found == programs.end() ? nullptr : &*found;
}

// Every process a snapshot shows.
std::vector<int> allProcesses() {
    std::vector<int> pids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // Walks one snapshot; processes started after it are not seen.
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        pids.push_back(static_cast<int>(entry.th32ProcessID));
    CloseHandle(snapshot);
    return pids;
}

class Win32ProgramWatchTest : public ::testing::Test {
protected:
    bool ended(int count) {
        // Runs this thread's messages, where the watch's handler runs, until the count reaches
        // count or ten seconds pass.
        return pollUntil([&] { return ends >= count; }, 10s);
    }
    // Handles messages a while, long enough for an end to be heard, and counts again.
    bool noMoreEnds(int count) {
        // The condition never holds, so this always waits the full 200 ms. A pass only means that
        // no end arrived in that window.
        pollUntil([] { return false; }, 200ms);
        return ends == count;
    }
    Handler countingHandler() {
        return {"program ended", [this] { ++ends; }};
    }

    std::ostringstream failures;
    // Handler failures are written into failures. Members are built in declaration order, so
    // failures and dispatch exist before watch uses them.
    HandlerDispatch dispatch{failures};
    win32::Win32ProgramWatch watch{dispatch};
    int ends = 0;
};

TEST_F(Win32ProgramWatchTest, TheHandlerRunsOnceWhenTheWatchedProgramEndsAndNotBefore) {
    ProbeProgram probe;
    watch.watch(probe.pid(), countingHandler());
    // No end may be heard while the probe is still running.
    EXPECT_TRUE(noMoreEnds(0)) << "the handler ran while the program was running";
    probe.end();
    ASSERT_TRUE(ended(1)) << "the end of the program was not heard";
    EXPECT_TRUE(noMoreEnds(1)) << "the handler ran again";
    EXPECT_EQ(failures.str(), "");
}

TEST_F(Win32ProgramWatchTest, ProcessesThatAreNotTheUsersRunningProgramsAreRefusedInItalian) {
    ProbeProgram held;
    // held has ended, but its handle is still open. released goes through the destructor's end,
    // wait and release, so its number is no longer held.
    held.end();
    held.waitForEnd();
    auto released = std::make_unique<ProbeProgram>();
    const int releasedPid = released->pid();
    released.reset();
    const int self = static_cast<int>(GetCurrentProcessId());
    struct Case {
        const char* what;
        int pid;
        std::string refusal;
    };
    const Case cases[] = {
        {"ended, its process still held by a handle", held.pid(),
         text::programNotRunning(held.pid())},
        {"ended and let go", releasedPid, text::programNotRunning(releasedPid)},
        {"not a process number", -1, text::programNotRunning(-1)},
        {"this program", self, text::programIsThisClock(self)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // find, choose and watch must each give the same Italian refusal for every case.
        EXPECT_EQ(refusalOf([&] { watch.find(c.pid); }), c.refusal);
        EXPECT_EQ(refusalOf([&] { watch.choose({c.pid, ""}); }), c.refusal);
        EXPECT_EQ(refusalOf([&] { watch.watch(c.pid, countingHandler()); }), c.refusal);
    }
    // A refused watch must leave nothing registered, as checked over 200 ms of messages.
    EXPECT_TRUE(noMoreEnds(0)) << "a refused watch ran its handler";
}

TEST_F(Win32ProgramWatchTest, EveryProcessTheListLeavesOutIsRefusedAsAnotherUsers) {
    const std::vector<RunningProgram> programs = watch.userPrograms();
    const int self = static_cast<int>(GetCurrentProcessId());
    int others = 0;
    for (const int pid : allProcesses()) {
        // Number 0 is skipped, and so is this process, which has a refusal of its own.
        if (pid == 0 || pid == self || listed(programs, pid))
            continue;
        const std::string refusal = refusalOf([&] { watch.find(pid); });
        // It may have ended between the list and the look.
        if (refusal == text::programNotRunning(pid))
            continue;
        SCOPED_TRACE(pid);
        EXPECT_NE(
            refusal.find(" non è un tuo programma: appartiene a un altro utente o al sistema"),
            std::string::npos)
            << refusal;
        // Watching a foreign process must be refused with exactly the words find gave.
        EXPECT_EQ(refusalOf([&] { watch.watch(pid, countingHandler()); }), refusal);
        ++others;
    }
    if (others == 0)
        GTEST_SKIP() << "every process here is the user's (Wine runs them all as one user): no "
                        "other user's process to refuse";
}

TEST_F(Win32ProgramWatchTest, TheListHoldsTheUsersProgramsWithTheirNamesAndWindowTitles) {
    // The title makes the probe show a window, so the list has a title to report.
    ProbeProgram titled(L"Sonda di Nuvra");
    const std::vector<RunningProgram> programs = watch.userPrograms();
    const RunningProgram* probe = listed(programs, titled.pid());
    ASSERT_NE(probe, nullptr) << "the user's program is not listed";
    EXPECT_EQ(probe->name, ProbeProgram::FileName);
    EXPECT_EQ(probe->windowTitle, "Sonda di Nuvra");
    EXPECT_EQ(listed(programs, static_cast<int>(GetCurrentProcessId())), nullptr)
        << "this program lists itself";
    // find must return the same entry the list holds for that number.
    EXPECT_EQ(watch.find(titled.pid()), *probe);
}

TEST_F(Win32ProgramWatchTest, ANameWithOrWithoutItsEndingChoosesTheOneProgramOfThatName) {
    ProbeProgram first;
    // The name matches without its .exe ending and regardless of letter case.
    EXPECT_EQ(watch.choose({0, "program_watch_probe"}).pid, first.pid());
    EXPECT_EQ(watch.choose({0, "PROGRAM_WATCH_PROBE.EXE"}).pid, first.pid());
    ProbeProgram second;
    // With two probes running, the name matches two processes and is refused with that count. An
    // unknown name is refused with a count of 0.
    EXPECT_EQ(refusalOf([&] {
                  watch.choose({0, "program_watch_probe"});
              }),
              text::programNameNotOne("program_watch_probe", 2));
    EXPECT_EQ(refusalOf([&] {
                  watch.choose({0, "nuvra_no_such_program"});
              }),
              text::programNameNotOne("nuvra_no_such_program", 0));
}

TEST_F(Win32ProgramWatchTest, AStoppedOrReplacedWatchRunsNoHandler) {
    ProbeProgram stopped;
    ProbeProgram replaced;
    ProbeProgram watched;
    watch.watch(stopped.pid(), {"stopped", [] { ADD_FAILURE() << "a stopped watch ran"; }});
    // Only the latest watch is live. stopWatching drops the first one, and watching watched
    // replaces the watch on replaced before replaced ends, so only the third probe's end may
    // count.
    watch.stopWatching();
    stopped.end();
    watch.watch(replaced.pid(), {"replaced", [] { ADD_FAILURE() << "a replaced watch ran"; }});
    watch.watch(watched.pid(), countingHandler());
    replaced.end();
    EXPECT_TRUE(noMoreEnds(0));
    watched.end();
    EXPECT_TRUE(ended(1));
}

TEST_F(Win32ProgramWatchTest, AnEndPostedBeforeTheNextWatchIsNotTakenForThatOnesEnd) {
    ProbeProgram first;
    ProbeProgram second;
    watch.watch(first.pid(), {"first", [] { ADD_FAILURE() << "a replaced watch ran"; }});
    first.end();
    first.waitForEnd();
    // The pool's thread posts the end to this thread's queue, where it waits, not handled.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The high word of GetQueueStatus reports the kinds of message waiting now. The loop waits,
    // for up to ten seconds, until first's posted end sits unhandled in the queue.
    while (!(HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) &&
           std::chrono::steady_clock::now() < deadline)
        Sleep(10);
    // The new watch must tell that stale message apart from second's own end.
    watch.watch(second.pid(), countingHandler());
    EXPECT_TRUE(noMoreEnds(0)) << "the first program's end was taken for the second's";
    second.end();
    EXPECT_TRUE(ended(1));
}

TEST_F(Win32ProgramWatchTest, AnEndHeardWhileAHandlerRunsWaitsForItAndAStopMeanwhileDropsIt) {
    for (const bool stopMeanwhile : {false, true}) {
        SCOPED_TRACE(stopMeanwhile ? "stopped while it waits" : "left to run");
        ProbeProgram probe;
        // The fixture is shared by both passes, so the count starts again from zero.
        ends = 0;
        watch.watch(probe.pid(), countingHandler());
        // A handler that handles messages inside itself, as a wait for typed keys does.
        dispatch.run("busy", [&] {
            probe.end();
            ASSERT_TRUE(pollUntil([&] { return dispatch.requestsWaiting(); }, 10s))
                << "the end was not heard";
            EXPECT_EQ(ends, 0) << "the end's handler ran inside another";
            if (stopMeanwhile)
                watch.stopWatching();
        });
        // Once run returns, the waiting end runs, unless stopWatching dropped it in the meantime.
        EXPECT_EQ(ends, stopMeanwhile ? 0 : 1);
    }
    // No handler may have failed in either pass.
    EXPECT_EQ(failures.str(), "");
}

} // namespace
} // namespace nuvra::test
