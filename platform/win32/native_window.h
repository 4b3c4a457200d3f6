#pragma once

// Windows of the program's own classes, whose messages go to a C++ object.

#include <string>

#include <windows.h>

namespace nuvra::win32 {

class NativeWindow {
public:
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    HWND handle() const { return m_window; }

protected:
    NativeWindow() = default;
    // Destroys the window if it is still there.
    virtual ~NativeWindow();

    struct Creation {
        WNDCLASSEXW windowClass{}; // the name, style, icons, cursor and brush; the rest is filled
        DWORD exStyle = 0;
        DWORD style = 0;
        std::wstring title;
        RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}; // left, top, width, height
        HWND parent = nullptr;
        HMENU menu = nullptr;
    };
    // Registers the class on first use and creates the window; `what` names it in a failure.
    void create(const Creation& creation, const std::string& what);

    // Runs on the window's messages; the default is Windows' own handling.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
};

} // namespace nuvra::win32
