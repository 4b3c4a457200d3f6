// The Linux watch against real processes: children of the test's own that end when the test
// closes their input, another user's process, a kernel thread, and the test itself.

#include "child_program.h"
#include "core/italian_texts.h"
#include "core/proc_files.h"
#include "platform/linux/pidfd_program_watch.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace nuvra::test {
namespace {

// The number of the user nobody, whose process a test running as root starts as another user's.
constexpr unsigned Nobody = 65534;

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string procFile(int pid, const char* name) {
    return fileText("/proc/" + std::to_string(pid) + "/" + name);
}

// The name /proc gives the process, as the watch reads it.
std::string nameInProc(int pid) {
    return programName(readProcessStat(procFile(pid, "stat")).value_or(ProcessStat{}).comm,
                       procFile(pid, "cmdline"));
}

// What a call refused, in the words the user would read.
template <typename Call> std::string refusalOf(Call call) {
    try {
        call();
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(not refused)";
}

// A kernel thread of this pid namespace, if it shows any.
std::optional<int> aKernelThread() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto stat = readProcessStat(fileText(entry.path() / "stat"));
        if (stat && stat->kernelThread())
            return stat->pid;
    }
    return std::nullopt;
}

std::vector<int> pidsOf(const std::vector<RunningProgram>& programs) {
    std::vector<int> pids;
    for (const RunningProgram& program : programs)
        pids.push_back(program.pid);
    return pids;
}

bool lists(const std::vector<RunningProgram>& programs, int pid) {
    const auto pids = pidsOf(programs);
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

class PidfdProgramWatchTest : public ::testing::Test {
protected:
    // A running process of another user: pid 1 for an ordinary user; for root, to whom pid 1
    // belongs, a child started as nobody. Skips the test when there is none.
    int othersProcess() {
        if (::getuid() != 0) {
            const auto uid = readRealUid(procFile(1, "status"));
            if (!uid || *uid == ::getuid())
                return 0;
            return 1;
        }
        try {
            m_othersChild = std::make_unique<ChildProgram>("nuvra-others", Nobody);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "root cannot start a program as nobody: " << e.what();
            return 0;
        }
        return m_othersChild->pid();
    }

    // Runs the event loop until the handlers have run `count` times, or five seconds have passed.
    bool ended(int count) {
        return QTest::qWaitFor([&] { return ends >= count; }, 5000);
    }
    // Runs the event loop a while, long enough for an end to be heard, and counts again.
    bool noMoreEnds(int count) {
        QTest::qWait(200);
        return ends == count;
    }
    Handler countingHandler() {
        return {"program ended", [this] { ++ends; }};
    }

    std::ostringstream failures;
    HandlerDispatch dispatch{failures};
    PidfdProgramWatch watch{dispatch};
    int ends = 0;

private:
    std::unique_ptr<ChildProgram> m_othersChild;
};

TEST_F(PidfdProgramWatchTest, TheHandlerRunsOnceWhenTheWatchedProgramEndsAndNotBefore) {
    ChildProgram child("nuvra-watched");
    watch.watch(child.pid(), countingHandler());
    EXPECT_TRUE(noMoreEnds(0)) << "the handler ran while the program was running";
    child.end();
    ASSERT_TRUE(ended(1)) << "the end of the program was not heard";
    EXPECT_TRUE(noMoreEnds(1)) << "the handler ran again";
    child.reap();
    EXPECT_TRUE(noMoreEnds(1));
    EXPECT_EQ(failures.str(), "");
}

TEST_F(PidfdProgramWatchTest, ProcessesThatAreNotTheUsersRunningProgramsAreRefusedInItalian) {
    auto zombie = std::make_unique<ChildProgram>("nuvra-zombie");
    zombie->end();
    // The zombie's stat line says Z once the program has exited.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto stat = readProcessStat(procFile(zombie->pid(), "stat"));
            return stat && stat->ended();
        },
        5000));
    auto reaped = std::make_unique<ChildProgram>("nuvra-reaped");
    reaped->end();
    reaped->reap();
    const int others = othersProcess();
    ASSERT_NE(others, 0) << "no process of another user to try";

    struct Case {
        const char* what;
        int pid;
        std::string refusal;
    };
    std::vector<Case> cases = {
        {"ended, not yet reaped (a zombie)", zombie->pid(), text::programNotRunning(zombie->pid())},
        {"ended and reaped", reaped->pid(), text::programNotRunning(reaped->pid())},
        {"no process has the number", 0x7FFFFFFF, text::programNotRunning(0x7FFFFFFF)},
        {"not a process number", -1, text::programNotRunning(-1)},
        {"this program", ::getpid(), text::programIsThisClock(::getpid())},
        {"another user's", others, text::programOfAnotherUser(others, nameInProc(others))},
    };
    if (const auto kernelThread = aKernelThread()) {
        cases.push_back({"a kernel thread", *kernelThread,
                         text::programOfAnotherUser(*kernelThread, nameInProc(*kernelThread))});
    } else {
        std::cout << "no kernel thread shows in this pid namespace: not tried\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf([&] { watch.find(c.pid); }), c.refusal);
        EXPECT_EQ(refusalOf([&] { watch.choose({c.pid, ""}); }), c.refusal);
        EXPECT_EQ(refusalOf([&] { watch.watch(c.pid, countingHandler()); }), c.refusal);
    }
    zombie->reap();
    EXPECT_TRUE(noMoreEnds(0)) << "a refused watch ran its handler";
}

TEST_F(PidfdProgramWatchTest, TheListHoldsTheUsersOwnRunningProgramsByTheirNames) {
    ChildProgram running("nuvra-listed");
    ChildProgram zombie("nuvra-zombie");
    zombie.end();
    const int others = othersProcess();
    ASSERT_NE(others, 0) << "no process of another user to try";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lists(watch.userPrograms(), zombie.pid()); }, 5000))
        << "a program that has ended is listed";

    const std::vector<RunningProgram> programs = watch.userPrograms();
    const auto listed =
        std::find_if(programs.begin(), programs.end(),
                     [&](const RunningProgram& p) { return p.pid == running.pid(); });
    ASSERT_NE(listed, programs.end()) << "the user's program is not listed";
    EXPECT_EQ(listed->name, "nuvra-listed");
    EXPECT_EQ(listed->windowTitle, "");
    EXPECT_FALSE(lists(programs, others)) << "another user's process is listed";
    EXPECT_FALSE(lists(programs, ::getpid())) << "this program lists itself";
    if (const auto kernelThread = aKernelThread()) {
        EXPECT_FALSE(lists(programs, *kernelThread)) << "a kernel thread is listed";
    }
    EXPECT_EQ(watch.find(running.pid()), *listed);
}

TEST_F(PidfdProgramWatchTest, ANameChoosesTheOneProgramOfThatNameEvenPastTheKernels15Bytes) {
    const std::string name = "nuvra-program-watch-test"; // the kernel keeps "nuvra-program-w"
    EXPECT_EQ(refusalOf([&] { watch.choose({0, name}); }), text::programNameNotOne(name, 0));
    ChildProgram first(name);
    EXPECT_EQ(watch.choose({0, name}), (RunningProgram{first.pid(), name, ""}));
    EXPECT_EQ(watch.choose({first.pid(), ""}).name, name);
    ChildProgram second(name);
    EXPECT_EQ(refusalOf([&] { watch.choose({0, name}); }), text::programNameNotOne(name, 2));
}

TEST_F(PidfdProgramWatchTest, AStoppedOrReplacedWatchRunsNoHandler) {
    ChildProgram stopped("nuvra-stopped");
    ChildProgram replaced("nuvra-replaced");
    ChildProgram watched("nuvra-watched");
    watch.watch(stopped.pid(), {"stopped", [] { ADD_FAILURE() << "a stopped watch ran"; }});
    watch.stopWatching();
    stopped.end();
    watch.watch(replaced.pid(), {"replaced", [] { ADD_FAILURE() << "a replaced watch ran"; }});
    watch.watch(watched.pid(), countingHandler());
    replaced.end();
    EXPECT_TRUE(noMoreEnds(0));
    watched.end();
    EXPECT_TRUE(ended(1));
}

TEST_F(PidfdProgramWatchTest, AnEndHeardWhileAHandlerRunsWaitsForItAndAStopMeanwhileDropsIt) {
    for (const bool stopMeanwhile : {false, true}) {
        SCOPED_TRACE(stopMeanwhile ? "stopped while it waits" : "left to run");
        ChildProgram child("nuvra-waiting");
        ends = 0;
        watch.watch(child.pid(), countingHandler());
        // A handler that turns the event loop inside itself, as a wait for typed keys does.
        dispatch.run("busy", [&] {
            child.end();
            ASSERT_TRUE(QTest::qWaitFor([&] { return dispatch.requestsWaiting(); }, 5000))
                << "the end was not heard";
            EXPECT_EQ(ends, 0) << "the end's handler ran inside another";
            if (stopMeanwhile)
                watch.stopWatching();
        });
        EXPECT_EQ(ends, stopMeanwhile ? 0 : 1);
    }
    EXPECT_EQ(failures.str(), "");
}

} // namespace
} // namespace nuvra::test
