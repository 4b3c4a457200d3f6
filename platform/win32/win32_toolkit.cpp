#include "win32_toolkit.h"
#include "platform/runtime/stderr_diagnostics.h"

#include "dpi_and_colors.h"
#include "platform/services/platform_error.h"
#include "win32_command_button.h"
#include "win32_error.h"
#include "win32_picture_box.h"
#include "win32_text_box.h"
#include "win32_timer.h"
#include "win32_window.h"

#include <iostream>
#include <string_view>

#include <commctrl.h>

namespace nuvra::win32 {

Win32Toolkit::Win32Toolkit(const Clock& clock)
    : PacedToolkit(clock, m_alarm, std::cerr), m_alarm(m_messages, [this] { pacer().alarmRang(); }),
      m_screen([this] { return m_window ? m_window->dpi() : dpiOf(nullptr); }) {
    // The manifest asks for version 6 of the common controls, whose edit boxes and buttons
    // follow the desktop's visual style; they are there once the library is loaded.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    if (!InitCommonControlsEx(&controls))
        throw PlatformError("cannot load the common controls (edit boxes and buttons)");
}

Win32Toolkit::~Win32Toolkit() {
    // The controls go before the window that holds them.
    m_timers.clear();
    m_buttons.clear();
    m_textBoxes.clear();
    m_pictures.clear();
    m_window.reset();
}

Win32Window& Win32Toolkit::window() const {
    if (!m_window)
        throw PlatformError("no window was created");
    return *m_window;
}

HWND Win32Toolkit::mainWindow() const {
    return m_window ? m_window->handle() : nullptr;
}

HWND Win32Toolkit::controlNamed(const std::string& name) const {
    const auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

void Win32Toolkit::place(HWND control, const std::string& name) {
    // Windows puts a new child under its elder siblings; here each control lies over those
    // created before it.
    if (!SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE))
        throw lastFailure("cannot raise the control " + name);
    m_controls[name] = control;
}

Window& Win32Toolkit::createWindow(const WindowDesign& design, Handler load, Handler unload) {
    m_window = std::make_unique<Win32Window>(
        design, std::move(unload), dispatch(),
        Win32Window::Listeners{[this] { windowStateChanged(); }, [this] { wallClockChanged(); },
                               [this] { closed(); }, [this] { dpiChanged(); }});
    adoptWindow(*m_window, std::move(load));
    return *m_window;
}

PictureBox& Win32Toolkit::createPictureBox(const PictureBoxDesign& design) {
    auto box = std::make_unique<Win32PictureBox>(design, window().handle(), window().dpi());
    place(box->handle(), design.name);
    m_pictures.push_back(std::move(box));
    return *m_pictures.back();
}

TextBox& Win32Toolkit::createTextBox(const TextBoxDesign& design, PictureBox* container,
                                     Handler changed) {
    HWND parent = window().handle();
    if (container) {
        auto* box = dynamic_cast<Win32PictureBox*>(container);
        if (!box)
            throw PlatformError("the text box " + design.name +
                                " is put in a picture box of another toolkit");
        parent = box->handle();
    }
    auto textBox = std::make_unique<Win32TextBox>(design, parent, window().dpi());
    place(textBox->handle(), design.name);
    if (changed.run)
        textBox->onChange(changeHandler(std::move(changed)));
    m_textBoxes.push_back(std::move(textBox));
    return *m_textBoxes.back();
}

CommandButton& Win32Toolkit::createCommandButton(const CommandButtonDesign& design, Handler click) {
    auto button = std::make_unique<Win32CommandButton>(design, window().handle(), window().dpi(),
                                                       dispatcher(std::move(click)));
    place(button->handle(), design.name);
    m_buttons.push_back(std::move(button));
    return *m_buttons.back();
}

Timer& Win32Toolkit::createIntervalTimer(const TimerDesign& design, std::function<void()> tick) {
    m_timers.push_back(std::make_unique<Win32Timer>(design, m_messages, std::move(tick)));
    return *m_timers.back();
}

Menu& Win32Toolkit::addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries,
                            Handler opening) {
    Menu& added = window().menuBar().add(menu, std::move(entries), std::move(opening));
    window().menusChanged();
    return added;
}

void Win32Toolkit::setTabOrder(const std::vector<std::string>& names) {
    std::vector<HWND> controls;
    for (const std::string& name : names) {
        const HWND control = controlNamed(name);
        if (!control)
            throw PlatformError("tab order names an unknown control: " + name);
        controls.push_back(control);
    }
    window().setTabOrder(std::move(controls));
}

void Win32Toolkit::closed() {
    // The window took its controls along; their timers must not run on without them.
    m_closed = true;
    m_messages.stopAll();
}

void Win32Toolkit::dpiChanged() {
    const UINT dpi = window().dpi();
    for (const auto& box : m_pictures)
        box->rescale(dpi);
    for (const auto& textBox : m_textBoxes)
        textBox->rescale(dpi);
    for (const auto& button : m_buttons)
        button->rescale(dpi);
}

void Win32Toolkit::showWindow() {
    m_window->show();
}

namespace {

// The program's own modal boxes handle Tab, Enter and Esc in their dialog manager; their loop
// does that itself, but not a wait that a handler runs while one of them is open.
bool handledByDialog(MSG& message) {
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (!root)
        return false;
    wchar_t className[16] = {};
    GetClassNameW(root, className, 16);
    return std::wstring_view(className) == L"#32770" && IsDialogMessageW(root, &message);
}

enum class Taken { Nothing, Quit, Message };

// Takes the next message, or the next of `kind`; a WM_QUIT is put back, for run() to see.
Taken takeMessage(MSG& message, UINT kind = 0) {
    if (!PeekMessageW(&message, nullptr, kind, kind, PM_REMOVE))
        return Taken::Nothing;
    if (message.message != WM_QUIT)
        return Taken::Message;
    PostQuitMessage(static_cast<int>(message.wParam));
    return Taken::Quit;
}

} // namespace

void Win32Toolkit::handle(MSG& message) {
    // The Tab key moves the focus along the tab order, which is not the order the controls lie
    // in, so the dialog manager's walk through the windows would not do.
    const HWND main = mainWindow();
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && main &&
        (message.hwnd == main || IsChild(main, message.hwnd)) && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0) {
        SendMessageW(main, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, FALSE);
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool Win32Toolkit::processPendingMessages() {
    MSG message;
    while (!m_closed && takeMessage(message) == Taken::Message)
        handle(message);
    return !m_closed;
}

void Win32Toolkit::handleMessagesDuring(MessageWait& wait, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!wait.over()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        MSG next{};
        if (!PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE)) {
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
            continue;
        }
        if (wait.endsBefore(next))
            return;
        MSG message{};
        const Taken taken = takeMessage(message, next.message);
        if (taken == Taken::Quit)
            return;
        if (taken == Taken::Message) {
            wait.taken(message);
            if (!handledByDialog(message))
                handle(message);
        }
    }
}

int Win32Toolkit::run() {
    if (!load())
        return 1;
    MSG message;
    while (!m_closed) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) {
            sayOnStderr(lastFailure("cannot read the window's messages").what());
            return 1;
        }
        if (got == 0)
            return static_cast<int>(message.wParam); // the thread was told to quit
        handle(message);
    }
    return 0;
}

} // namespace nuvra::win32
