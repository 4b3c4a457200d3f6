/*
 * Builds batches of synthetic keyboard and mouse events and hands each batch to SendInput in one
 * call, so the events of one press or click enter the queue together. Clicks move the cursor first
 * and then send events without coordinates, so they land where the cursor was set.
 */
#include "user_input.h"

namespace nuvra::test {

namespace {

INPUT keyInput(WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

void send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

} // namespace

void pressKey(WORD key, const std::vector<WORD>& held) {
    std::vector<INPUT> inputs;
    for (WORD h : held)
        inputs.push_back(keyInput(h, false));
    // Modifiers go down first and come up in reverse. With {VK_SHIFT, VK_MENU} the batch is Shift
    // down, Alt down, key down, key up, Alt up, Shift up.
    inputs.push_back(keyInput(key, false));
    inputs.push_back(keyInput(key, true));
    for (auto h = held.rbegin(); h != held.rend(); ++h)
        inputs.push_back(keyInput(*h, true));
    send(inputs);
}

void typeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        for (bool up : {false, true}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the UTF-16 unit travels as the scan code, whatever the
            // keyboard layout.
            in.ki.wScan = c;
            in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(in);
        }
    }
    send(inputs);
}

namespace {

void click(POINT p, DWORD downFlag, DWORD upFlag) {
    SetCursorPos(p.x, p.y);
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = downFlag;
    up.mi.dwFlags = upFlag;
    send({down, up});
}

} // namespace

void clickAt(POINT p) {
    click(p, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

void rightClickAt(POINT p) {
    click(p, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

POINT centreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace nuvra::test
