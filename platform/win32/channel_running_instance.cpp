#include "channel_running_instance.h"

#include "core/italian_texts.h"
#include "instance_channel.h"
#include "native_window.h"
#include "platform/runtime/stderr_diagnostics.h"
#include "session_mutex.h"
#include "win32_error.h"

#include <chrono>

namespace nuvra::win32 {

namespace {

// As long as the session bus gives a call on Linux: a clock busy with a box still answers, as
// boxes handle the messages sent meanwhile; one that does not is hung.
constexpr UINT AnswerTimeoutMs = 10000;
constexpr DWORD BusyRetryMs = 20;

// Where the running clock sends the text of a refusal, while this start waits for the answer.
class ReplyWindow : public NativeWindow {
public:
    ReplyWindow() {
        Creation c;
        c.windowClass.lpszClassName = ClockRepliesClass;
        c.parent = HWND_MESSAGE;
        c.rect = {0, 0, 0, 0};
        create(c, "window the running clock answers to");
    }

    std::string refusal;

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (message != WM_COPYDATA ||
            data->dwData != static_cast<ULONG_PTR>(ClockRequest::RefusalReply))
            return NativeWindow::handleMessage(message, wParam, lParam);
        refusal.assign(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    }
};

class ChannelRunningInstance : public RunningInstance {
public:
    explicit ChannelRunningInstance(HWND clock) : m_clock(clock) {}

    std::optional<std::string> arm(const std::string& what, const std::string& action,
                                   ArmKind kind) override {
        m_replies.refusal.clear();
        const ClockRequest request = kind == ArmKind::DailyTime    ? ClockRequest::ArmDaily
                                     : kind == ArmKind::ProgramEnd ? ClockRequest::ArmAfterProgram
                                     : kind == ArmKind::Idle       ? ClockRequest::ArmAfterIdle
                                                                   : ClockRequest::Arm;
        const LRESULT answer = send(request, armRequestText(what, action));
        if (answer == static_cast<LRESULT>(ClockAnswer::Refused))
            return m_replies.refusal;
        expectDone(answer, "attivare lo spegnimento");
        return std::nullopt;
    }
    void disarm() override { expectDone(send(ClockRequest::Disarm), "disattivare lo spegnimento"); }
    void show() override {
        // The clock may take the foreground only if this start, which has it, lets it.
        DWORD pid = 0;
        GetWindowThreadProcessId(m_clock, &pid);
        AllowSetForegroundWindow(pid);
        expectDone(send(ClockRequest::Show), "mostrare la sua finestra");
    }
    ClockState state() override {
        const auto state = decodeClockState(send(ClockRequest::State));
        if (!state)
            throw PlatformError(text::AnswerIsNotState);
        return *state;
    }

private:
    // A clock whose handler is running answers Busy at once, rather than taking the request
    // inside that handler: it is asked again until it takes it, for as long as an answer is
    // waited for.
    LRESULT send(ClockRequest request, const std::string& text = {}) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerTimeoutMs);
        for (;;) {
            const LRESULT answer = sendOnce(request, text);
            if (answer != static_cast<LRESULT>(ClockAnswer::Busy))
                return answer;
            if (std::chrono::steady_clock::now() > deadline)
                throw PlatformError(text::clockStayedBusy(AnswerTimeoutMs / 1000));
            Sleep(BusyRetryMs);
        }
    }
    LRESULT sendOnce(ClockRequest request, const std::string& text) {
        COPYDATASTRUCT data{static_cast<ULONG_PTR>(request), static_cast<DWORD>(text.size()),
                            const_cast<char*>(text.data())};
        DWORD_PTR answer = 0;
        // Not SMTO_BLOCK: the refusal comes back while this thread waits.
        if (!SendMessageTimeoutW(m_clock, WM_COPYDATA, reinterpret_cast<WPARAM>(m_replies.handle()),
                                 reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, AnswerTimeoutMs,
                                 &answer)) {
            const DWORD error = GetLastError();
            if (error == ERROR_TIMEOUT || error == 0)
                throw PlatformError(text::clockDidNotAnswer(AnswerTimeoutMs / 1000));
            throw PlatformError(text::requestNotSent(error, systemMessage(error)));
        }
        return static_cast<LRESULT>(answer);
    }
    // `what` as an infinitive, in Italian: the error is read by whoever started this one.
    static void expectDone(LRESULT answer, const std::string& what) {
        if (answer == static_cast<LRESULT>(ClockAnswer::Failed))
            throw PlatformError(text::clockFailedTo(what));
        if (answer != static_cast<LRESULT>(ClockAnswer::Done))
            throw PlatformError(text::clockMisreadRequest(what));
    }

    HWND m_clock;
    ReplyWindow m_replies;
};

} // namespace

std::unique_ptr<RunningInstance> findChannelInstance(ClockKind kind) {
    // The name and the reply window come from the parts the clock shares, whose failures speak
    // the session log's English: said on a line of their own, before the caller's Italian one.
    try {
        // Only the clock that holds the session's name keeps this window.
        HWND clock =
            FindWindowExW(HWND_MESSAGE, nullptr, ClockChannelClass, sessionClockName(kind).c_str());
        if (!clock)
            return nullptr;
        return std::make_unique<ChannelRunningInstance>(clock);
    } catch (const PlatformError& e) {
        sayOnStderr(e.what());
        throw PlatformError(text::RequestNotPrepared);
    }
}

} // namespace nuvra::win32
