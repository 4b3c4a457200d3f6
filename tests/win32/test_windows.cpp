/*
 * Implements the tests' message pumping and the recording window. pumpUntil runs this thread's
 * message loop one message at a time, sleeping in MsgWaitForMultipleObjects while the queue is
 * empty, until a condition holds or the time runs out; pumpPending builds on it. RecordingWindow
 * passes its this pointer through CreateWindowExW into GWLP_USERDATA, where the procedure finds
 * it, records each message and calls the test's handlers. recordChild subclasses a child control
 * and keeps the recorder and the child's own procedure in window properties.
 */
#include "test_windows.h"

#include "platform/win32/wide_text.h"

namespace nuvra::test {

namespace {

constexpr const wchar_t* ClassName = L"NuvraTestWindow";

void registerClass(WNDPROC procedure) {
    // The class is registered once for every RecordingWindow; after a failed registration the next
    // construction tries again.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A class brush may be a system colour index plus one; COLOR_WINDOW + 1 gives the window
    // background colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = ClassName;
    registered = RegisterClassExW(&windowClass) != 0;
}

// The child's own procedure, kept where the recording one can find it.
constexpr const wchar_t* ChildProcedureProperty = L"NuvraTestChildProcedure";
constexpr const wchar_t* RecorderProperty = L"NuvraTestRecorder";

} // namespace

// done is checked before any message is handled, so a condition that already holds returns true at
// once.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        MSG message{};
        // One message per turn, so done is checked again after each.
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            // Sleeps until input arrives or the remaining time is up; the loop checks done and the
            // deadline again either way.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()),
                                      QS_ALLINPUT);
        }
    }
    return true;
}

void pumpPending() {
    // The condition only turns true after 100 ms, well inside the 200 ms limit, so this pumps for
    // about 100 ms.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    pumpUntil([&] { return std::chrono::steady_clock::now() >= until; },
              std::chrono::milliseconds(200));
}

RecordingWindow::RecordingWindow(const wchar_t* title, HMENU menu) {
    registerClass(&RecordingWindow::procedure);
    // this reaches the procedure as the creation parameter at WM_NCCREATE, before CreateWindowExW
    // returns.
    m_window = CreateWindowExW(0, ClassName, title, WS_OVERLAPPEDWINDOW, 100, 100, 400, 300,
                               nullptr, menu, GetModuleHandleW(nullptr), this);
}

RecordingWindow::~RecordingWindow() {
    if (m_window && IsWindow(m_window)) {
        // Clearing the pointer first stops the procedure from recording into, or calling handlers
        // of, an object being destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    pumpPending();
}

bool RecordingWindow::showActive() {
    ShowWindow(m_window, SW_SHOWNORMAL);
    SetForegroundWindow(m_window);
    return pumpUntil([&] { return GetForegroundWindow() == m_window; });
}

void RecordingWindow::recordChild(HWND child) {
    SetPropW(child, RecorderProperty, this);
    // The swap returns the child's previous procedure, kept so childProcedure can pass every
    // message on.
    SetPropW(child, ChildProcedureProperty,
             reinterpret_cast<HANDLE>(SetWindowLongPtrW(
                 child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&childProcedure))));
}

LRESULT CALLBACK RecordingWindow::procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    // Null before WM_NCCREATE and after the destructor clears it; such messages go unrecorded.
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
        self->received.push_back({window, message, wParam, lParam});
        if (message == WM_COMMAND && self->onCommand)
            self->onCommand(wParam);
        if (message == WM_TIMER && self->onTimer)
            self->onTimer(wParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK RecordingWindow::childProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    if (auto* self = static_cast<RecordingWindow*>(GetPropW(window, RecorderProperty)))
        self->received.push_back({window, message, wParam, lParam});
    // Read before the properties go at WM_NCDESTROY, so that last message still reaches the
    // child's own procedure.
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, ChildProcedureProperty));
    if (message == WM_NCDESTROY) {
        RemovePropW(window, RecorderProperty);
        RemovePropW(window, ChildProcedureProperty);
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

std::string windowText(HWND window) {
    // One more than the length leaves room for the NUL GetWindowTextW writes; the resize keeps
    // only the characters it copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return win32::toUtf8(text);
}

} // namespace nuvra::test
