/*
 * Gives the running clock a message-only window that other starts of the program find by its class
 * and the session's name, but only while this clock holds the session mutex. Their WM_COPYDATA
 * requests arrive in answer(): disarm and show run as handlers through the dispatch, a state
 * request is answered from the stored state, and an arm request is parsed and checked first. A
 * refused arm sends its text back to the caller's window, then answers Refused. setRequests
 * supplies the handlers that these requests run.
 */
#include "clock_channel_service.h"

#include "clock_channel.h"
#include "core/italian_texts.h"
#include "platform/platform_error.h"
#include "wide_text.h"

namespace nuvra::win32 {

namespace {
// Longer than any time and action's name; what is longer is no request of the program's.
constexpr DWORD LongestRequest = 256;
// The caller waits for the answer; one that no longer reads its messages is not waited for long.
constexpr UINT ReplyTimeoutMs = 5000;
} // namespace

class ClockChannelService::Window : public NativeWindow {
public:
    explicit Window(ClockChannelService& service) : m_service(service) {
        Creation c;
        c.windowClass.lpszClassName = ClockChannelClass;
        c.parent = HWND_MESSAGE;
        c.rect = {0, 0, 0, 0};
        // The title is what other starts match, together with the class, to find this clock.
        c.title = sessionClockName();
        create(c, "window through which other starts of the program reach the clock");
    }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_COPYDATA)
            return NativeWindow::handleMessage(message, wParam, lParam);
        // wParam carries the sender's own window, which is where a refusal goes back to.
        return m_service.answer(reinterpret_cast<HWND>(wParam),
                                *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }

    ClockChannelService& m_service;
};

// Any failure leaves the clock running without the window and only reports why.
ClockChannelService::ClockChannelService(HandlerDispatch& dispatch, Diagnostics& diagnostics)
    : m_dispatch(dispatch) {
    // The clock runs on without its name: an armed switch-off matters more than other starts.
    std::string problem;
    try {
        // The name first: only the clock that holds it has the window other starts look for.
        m_name = std::make_unique<SessionMutex>();
        if (m_name->owned()) {
            m_window = std::make_unique<Window>(*this);
            return;
        }
        problem = "another clock of this session already holds " + toUtf8(sessionClockName());
    } catch (const PlatformError& e) {
        problem = e.what();
    }
    // If the window failed after the mutex was taken, the mutex is let go too, so that another
    // clock can hold the name.
    m_window.reset();
    m_name.reset();
    diagnostics.report("nuvra: " + problem +
                       "; other starts of the program will not reach this clock");
}

ClockChannelService::~ClockChannelService() = default;

void ClockChannelService::setRequests(ArmRequest arm, Handler disarm, Handler show) {
    m_arm = std::move(arm);
    m_disarm = std::move(disarm);
    m_show = std::move(show);
}

LRESULT ClockChannelService::answer(HWND caller, const COPYDATASTRUCT& request) {
    const auto done = [](bool ran) {
        return static_cast<LRESULT>(ran ? ClockAnswer::Done : ClockAnswer::Failed);
    };
    switch (static_cast<ClockRequest>(request.dwData)) {
    case ClockRequest::Arm:
        // Too long to be a time and an action's name: answered 0, as an unknown request is.
        if (request.cbData > LongestRequest)
            return 0;
        return arm(caller, std::string(static_cast<const char*>(request.lpData), request.cbData));
    case ClockRequest::Disarm:
        return done(m_dispatch.run(m_disarm));
    case ClockRequest::Show:
        return done(m_dispatch.run(m_show));
    case ClockRequest::State:
        // Read without running a handler, so a state request never waits on the dispatch.
        return encodeState(m_state);
    default:
        return 0;
    }
}

// The action's name is checked before the handler runs; an empty one leaves the choice empty.
LRESULT ClockChannelService::arm(HWND caller, const std::string& text) {
    const ArmRequestText request = parseArmRequestText(text);
    std::optional<ShutdownAction> chosen;
    std::optional<std::string> refusal;
    if (!request.action.empty()) {
        chosen = parseStoredAction(request.action);
        if (!chosen)
            refusal = text::unknownAction(request.action);
    }
    // The arm handler runs only when nothing has been refused yet; a handler that fails answers
    // Failed, with no text sent back.
    if (!refusal && m_arm &&
        !m_dispatch.run("arming the switch-off for another start of the program",
                        [&] { refusal = m_arm(request.time, chosen); }))
        return static_cast<LRESULT>(ClockAnswer::Failed);
    if (!refusal)
        return static_cast<LRESULT>(ClockAnswer::Done);
    COPYDATASTRUCT reply{static_cast<ULONG_PTR>(ClockRequest::RefusalReply),
                         static_cast<DWORD>(refusal->size()), refusal->data()};
    DWORD_PTR ignored = 0;
    // The outcome is not checked: Refused is answered even when the text did not reach the caller.
    SendMessageTimeoutW(caller, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window->handle()),
                        reinterpret_cast<LPARAM>(&reply), SMTO_ABORTIFHUNG, ReplyTimeoutMs,
                        &ignored);
    return static_cast<LRESULT>(ClockAnswer::Refused);
}

} // namespace nuvra::win32
