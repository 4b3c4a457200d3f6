#pragma once

// Windows of the tests' own on the private Wine desktop, and a message loop to run them.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace nuvra::test {

// Handles this thread's messages until `done` holds or `limit` has passed; returns `done()`.
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Handles the messages already waiting, and those they cause, for a short while.
void pumpPending();

// A message a window received, as it received it.
struct ReceivedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level window of a class of its own that records every message, and whose handler for
// WM_COMMAND and WM_TIMER the test may set. Destroyed with the object.
class RecordingWindow {
public:
    explicit RecordingWindow(const wchar_t* title, HMENU menu = nullptr);
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND handle() const { return m_window; }

    // Shows the window and makes it the active one, with the keyboard; false if it never was.
    bool showActive();
    // Records what a child control receives too, before it handles it.
    void recordChild(HWND child);

    std::vector<ReceivedMessage> received;
    std::function<void(WPARAM)> onCommand;
    std::function<void(UINT_PTR)> onTimer;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK childProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
};

// The text of a window or control.
std::string windowText(HWND window);

} // namespace nuvra::test
