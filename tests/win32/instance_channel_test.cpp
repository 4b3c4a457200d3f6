// The session clock's channel on Wine's desktop: the clock's end on a thread of its own that
// handles its messages, as the window's thread does, and another start's end on the test's.

#include "platform/services/platform_error.h"
#include "platform/win32/channel_running_instance.h"
#include "platform/win32/channel_single_instance.h"
#include "platform/win32/instance_channel.h"
#include "platform/win32/session_mutex.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

namespace nuvra::win32 {
namespace {

class RecordedDiagnostics : public Diagnostics {
public:
    void report(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// A clock's end of the channel on a thread of its own, handling messages until it is destroyed;
// `hung` keeps the thread from reading them at all until then.
class ClockThread {
public:
    explicit ClockThread(std::function<void(ChannelSingleInstance&)> prepare, bool hung = false,
                         ClockKind kind = ClockKind::Real)
        : m_hung(hung) {
        std::promise<void> ready;
        auto started = ready.get_future();
        m_thread = std::thread([this, prepare, kind, &ready] {
            ChannelSingleInstance service(m_dispatch, diagnostics, kind);
            claim = service.claim();
            prepare(service);
            m_threadId = GetCurrentThreadId();
            ready.set_value();
            if (m_hung)
                WaitForSingleObject(m_release, INFINITE);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0)
                DispatchMessageW(&message);
        });
        started.wait();
    }
    ~ClockThread() {
        SetEvent(m_release);
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
        CloseHandle(m_release);
    }

    DWORD threadId() const { return m_threadId; }
    HandlerDispatch& dispatch() { return m_dispatch; }
    SessionClaim claim = SessionClaim::Unavailable;
    // Read once the thread has ended, or from the handlers.
    std::ostringstream errors;
    RecordedDiagnostics diagnostics;

private:
    HandlerDispatch m_dispatch{errors};
    bool m_hung;
    HANDLE m_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD m_threadId = 0;
    std::thread m_thread;
};

TEST(ClockChannel, RequestsRunAsHandlersOnTheClocksThreadAndAreAnswered) {
    struct Armed {
        std::string time;
        std::string action;
        ArmKind kind = ArmKind::Time;
        DWORD thread = 0;
    };
    std::vector<Armed> armed;
    int disarmed = 0;
    int shown = 0;
    ChannelSingleInstance* published = nullptr;
    ClockThread clock([&](ChannelSingleInstance& service) {
        published = &service;
        service.setRequests(
            [&](const std::string& time, const std::string& action, ArmKind kind) {
                armed.push_back({time, action, kind, GetCurrentThreadId()});
                return time == "25:00" ? std::optional<std::string>("Orario non valido: 25:00")
                                       : std::nullopt;
            },
            {"disarming", [&] { ++disarmed; }}, {"showing", [&] { ++shown; }});
    });
    const auto running = findChannelInstance(ClockKind::Real);
    ASSERT_NE(running, nullptr);

    EXPECT_EQ(running->arm(" 7.05", "reboot", ArmKind::DailyTime), std::nullopt);
    EXPECT_EQ(running->arm("+600", "", ArmKind::Time), std::nullopt);
    EXPECT_EQ(running->arm("25:00", "", ArmKind::Time), "Orario non valido: 25:00");
    // What no request can be is refused by the channel, and not handed on.
    EXPECT_EQ(running->arm(std::string(200, '1'), "", ArmKind::Time),
              "richiesta troppo lunga (al massimo 64 caratteri)");
    ASSERT_EQ(armed.size(), 3u);
    EXPECT_EQ(armed[0].time, " 7.05");
    EXPECT_EQ(armed[0].action, "reboot");
    EXPECT_EQ(armed[0].kind, ArmKind::DailyTime);
    EXPECT_EQ(armed[1].kind, ArmKind::Time);
    EXPECT_EQ(armed[1].time, "+600");
    EXPECT_EQ(armed[1].action, "");
    for (const Armed& a : armed)
        EXPECT_EQ(a.thread, clock.threadId());
    running->disarm();
    running->show();
    EXPECT_EQ(disarmed, 1);
    EXPECT_EQ(shown, 1);

    // The state as published, each action, armed or not.
    const ClockState states[] = {
        {false, "", ShutdownAction::PowerOff},   {true, "00:00", ShutdownAction::PowerOff},
        {true, "23:59", ShutdownAction::Reboot}, {true, "07:05", ShutdownAction::Suspend},
        {false, "", ShutdownAction::Hibernate},  {true, "12:30", ShutdownAction::Hibernate},
    };
    for (const ClockState& state : states) {
        published->publish(state);
        EXPECT_EQ(running->state(), state) << state.shutdownTime;
    }
}

TEST(ClockChannel, AHandlerThatFailsIsReportedToBothEnds) {
    ClockThread clock([](ChannelSingleInstance& service) {
        service.setRequests(
            [](const std::string&, const std::string&, ArmKind) -> std::optional<std::string> {
                throw PlatformError("no box");
            },
            {"disarming", [] { throw PlatformError("no timer"); }}, {"showing", [] {}});
    });
    const auto running = findChannelInstance(ClockKind::Real);
    ASSERT_NE(running, nullptr);
    try {
        running->disarm();
        ADD_FAILURE() << "the failed disarm was not reported";
    } catch (const PlatformError& e) {
        EXPECT_STREQ(e.what(),
                     "il Nuvra in esecuzione non è riuscito a disattivare lo spegnimento; "
                     "il suo standard error dice perché");
    }
    EXPECT_THROW(running->arm("22:00", "", ArmKind::Time), PlatformError);
    EXPECT_NE(clock.errors.str().find("disarming failed: no timer"), std::string::npos)
        << clock.errors.str();
}

TEST(ClockChannel, AClockThatDoesNotReadItsMessagesIsReportedAsNotAnswering) {
    ClockThread clock([](ChannelSingleInstance&) {}, true);
    const auto running = findChannelInstance(ClockKind::Real);
    ASSERT_NE(running, nullptr);
    try {
        running->state();
        ADD_FAILURE() << "a hung clock answered";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("non ha risposto"), std::string::npos) << e.what();
    }
}

TEST(ClockChannel, ASecondClockOfTheSessionLearnsTheNameIsTakenAndTheFirstStaysReached) {
    int firstShown = 0;
    auto first = std::make_unique<ClockThread>([&](ChannelSingleInstance& service) {
        service.setRequests({}, {}, {"showing", [&] { ++firstShown; }});
    });
    EXPECT_EQ(first->claim, SessionClaim::Held);
    {
        ClockThread second([](ChannelSingleInstance& service) {
            service.setRequests({}, {}, {"showing", [] { ADD_FAILURE() << "the second shown"; }});
        });
        EXPECT_EQ(second.claim, SessionClaim::TakenByAnother);
        findChannelInstance(ClockKind::Real)->show();
        EXPECT_EQ(firstShown, 1);
    }
    EXPECT_TRUE(first->diagnostics.lines.empty());
    first.reset();
    EXPECT_EQ(findChannelInstance(ClockKind::Real), nullptr) << "the name outlived the clock";
}

// An arming that names as its answer window anything but a reply window of the program's is
// dropped unread: the clock sends its refusal to no window a caller picks, and waits on none.
TEST(ClockChannel, AnArmingWithAStrangeAnswerWindowIsDropped) {
    int armed = 0;
    ClockThread clock([&](ChannelSingleInstance& service) {
        service.setRequests(
            [&](const std::string&, const std::string&, ArmKind) -> std::optional<std::string> {
                ++armed;
                return "refused";
            },
            {}, {});
    });
    HWND channel = FindWindowExW(HWND_MESSAGE, nullptr, ClockChannelClass,
                                 sessionClockName(ClockKind::Real).c_str());
    ASSERT_NE(channel, nullptr);
    HWND stranger =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(stranger, nullptr);
    std::string text = armRequestText("22:00", "");
    COPYDATASTRUCT data{static_cast<ULONG_PTR>(ClockRequest::Arm), static_cast<DWORD>(text.size()),
                        text.data()};
    for (HWND answerTo : {stranger, static_cast<HWND>(nullptr), GetDesktopWindow()}) {
        DWORD_PTR answer = 99;
        ASSERT_TRUE(SendMessageTimeoutW(channel, WM_COPYDATA, reinterpret_cast<WPARAM>(answerTo),
                                        reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000,
                                        &answer));
        EXPECT_EQ(answer, 0u);
    }
    // And a request without its data is none either.
    DWORD_PTR answer = 99;
    SendMessageTimeoutW(channel, WM_COPYDATA, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(armed, 0);
    DestroyWindow(stranger);
}

// A simulated clock holds a name of its own: neither reaches the other.
TEST(ClockChannel, ASimulatedClockAndARealOneDoNotReachEachOther) {
    int realShown = 0, simulatedShown = 0;
    ClockThread real([&](ChannelSingleInstance& service) {
        service.setRequests({}, {}, {"showing", [&] { ++realShown; }});
    });
    ClockThread simulated(
        [&](ChannelSingleInstance& service) {
            service.setRequests({}, {}, {"showing", [&] { ++simulatedShown; }});
        },
        false, ClockKind::Simulated);
    EXPECT_EQ(real.claim, SessionClaim::Held);
    EXPECT_EQ(simulated.claim, SessionClaim::Held);
    findChannelInstance(ClockKind::Simulated)->show();
    EXPECT_EQ(simulatedShown, 1);
    EXPECT_EQ(realShown, 0);
    findChannelInstance(ClockKind::Real)->show();
    EXPECT_EQ(realShown, 1);
    EXPECT_EQ(simulatedShown, 1);
}

// A request that comes while a handler of the clock's turns the message loop (a wait for typed
// keys) does not run inside it: the caller is told to ask again, and it runs once that handler
// has ended.
TEST(ClockChannel, ARequestWhileAHandlerRunsWaitsForIt) {
    std::vector<std::string> ran;
    ClockThread clock([&](ChannelSingleInstance& service) {
        service.setRequests({}, {"disarming", [&] { ran.push_back("disarm"); }},
                            {"showing", [&] {
                                 ran.push_back("show begins");
                                 // The message loop turns inside the handler for a while.
                                 const DWORD end = GetTickCount() + 500;
                                 MSG message;
                                 while (GetTickCount() < end) {
                                     while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                                         DispatchMessageW(&message);
                                     Sleep(5);
                                 }
                                 ran.push_back("show ends");
                             }});
    });
    std::thread shower([] { findChannelInstance(ClockKind::Real)->show(); });
    Sleep(150);
    findChannelInstance(ClockKind::Real)->disarm();
    shower.join();
    EXPECT_EQ(ran, (std::vector<std::string>{"show begins", "show ends", "disarm"}));
}

} // namespace
} // namespace nuvra::win32
