/*
 * Helpers that let end-to-end tests watch and drive the program's windows from another process.
 * They find windows by enumerating the desktop or a window's children, tell controls apart by
 * lowercase class name and on-screen rectangle, and read captions with WM_GETTEXT. Pixels come
 * either from the screen through a memory DC or from the DIAL bitmap in nuvra.exe's resources.
 * Both paths end in readBitmap, so tests can compare the two pictures value for value. The waiting
 * helpers poll every 20 ms until a condition holds or a steady-clock deadline passes.
 */
#include "outside_window.h"

#include "nuvra_exe.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace nuvra::test {

namespace {

// Lowercased so that callers can compare against lowercase literals such as "edit" whatever case
// the class was registered with; names longer than the 64-character buffer come back cut short.
std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    std::wstring lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return lower;
}

// EnumChildWindows walks children of children too, so nested controls are included; the vector
// reaches the captureless callback through the LPARAM.
std::vector<HWND> descendants(HWND parent) {
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Width times height in pixels: a rect from (10,20) to (110,70) gives 100 * 50 = 5000.
long area(const RECT& r) {
    return static_cast<long>(r.right - r.left) * (r.bottom - r.top);
}

// Asks for 32-bit BI_RGB rows, so each pixel lands in one uint32 of the vector sized width *
// height beforehand.
Pixels readBitmap(HDC dc, HBITMAP bitmap, int width, int height) {
    Pixels pixels{width, height,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(width) *
                                             static_cast<std::size_t>(height))};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.rgb.data(), &info, DIB_RGB_COLORS);
    // The top byte is cleared so values match the 0x00RRGGBB form the header promises, whatever
    // GetDIBits leaves there.
    for (std::uint32_t& p : pixels.rgb)
        p &= 0xFFFFFF;
    return pixels;
}

} // namespace

Pixels capture(const RECT& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies the screen area into the memory bitmap; the source offset is rect's top-left corner
    // in screen coordinates.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The original bitmap is selected back before reading, since GetDIBits expects the bitmap not
    // to be selected into a DC.
    SelectObject(memory, old);
    Pixels pixels = readBitmap(memory, bitmap, width, height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

Pixels dialPicture() {
    // Loaded as a data file and image resource, so the executable's resources can be read without
    // running any of its code; an empty Pixels comes back if it cannot be loaded.
    HMODULE program = LoadLibraryExW(nuvraExePath().c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!program)
        return {};
    auto* bitmap =
        static_cast<HBITMAP>(LoadImageW(program, L"DIAL", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    Pixels pixels;
    if (bitmap) {
        BITMAP shape{};
        GetObjectW(bitmap, sizeof shape, &shape);
        HDC screen = GetDC(nullptr);
        pixels = readBitmap(screen, bitmap, shape.bmWidth, shape.bmHeight);
        ReleaseDC(nullptr, screen);
        DeleteObject(bitmap);
    }
    FreeLibrary(program);
    return pixels;
}

std::wstring windowText(HWND window) {
    // WM_GETTEXT reaches the other process and asks its window, as any reader of the caption does.
    wchar_t text[512] = {};
    // With SMTO_ABORTIFHUNG and a 2000 ms limit, a hung window leaves the zeroed buffer as it is,
    // so the result is empty; at most 511 characters fit before the terminator.
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return text;
}

bool waitForText(HWND window, const std::wstring& expected, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // The text is read once before the deadline is checked, so even a zero limit gives one chance
    // to match.
    while (windowText(window) != expected) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        Sleep(20);
    }
    return true;
}

RECT screenRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

RECT clientOnScreen(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    // The RECT is treated as two POINTs, top-left and bottom-right, both moved from client to
    // screen coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

ClockControls controlsOf(HWND clock) {
    ClockControls controls;
    long largest = 0;
    // Starting at LONG_MIN means the first edit box is always taken; a later one replaces it only
    // if its left edge is further right, e.g. edits at left 10 then 200 end with the one at 200.
    long rightmostEdit = LONG_MIN;
    for (HWND child : descendants(clock)) {
        const RECT r = screenRect(child);
        const std::wstring kind = classOf(child);
        if (kind == L"edit" && r.left > rightmostEdit) {
            rightmostEdit = r.left;
            controls.shutdownTime = child;
        } else if (kind == L"button") {
            controls.buttons.push_back(child);
        }
        // The picture is chosen by area alone, whatever the control's class, and on equal areas
        // the earlier child is kept.
        if (area(r) > largest) {
            largest = area(r);
            controls.picture = child;
        }
    }
    return controls;
}

HWND shownButton(const ClockControls& controls, const std::wstring& caption) {
    // Hidden buttons are skipped, so a caption shared by a hidden and a shown button resolves to
    // the shown one.
    for (HWND button : controls.buttons)
        if (IsWindowVisible(button) && windowText(button) == caption)
            return button;
    return nullptr;
}

void click(HWND button) {
    // Queued to the button's thread rather than sent, so a modal box opened by the click cannot
    // block the caller.
    PostMessageW(button, BM_CLICK, 0, 0);
}

// The search state reaches the captureless EnumWindows callback through LPARAM; returning FALSE
// stops enumeration at the first visible window of `pid` that `accept` takes.
HWND waitForTopWindow(DWORD pid, bool (*accept)(HWND), std::chrono::milliseconds limit) {
    struct Search {
        DWORD pid;
        bool (*accept)(HWND);
        HWND found = nullptr;
    } search{pid, accept};
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != s->pid || !IsWindowVisible(window) || !s->accept(window))
                    return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        // One full pass is made before the deadline is looked at, so a zero limit still checks the
        // current windows once.
        if (search.found || std::chrono::steady_clock::now() >= until)
            return search.found;
        Sleep(20);
    }
}

HWND waitForBox(DWORD pid, std::chrono::milliseconds limit) {
    return waitForTopWindow(
        pid, [](HWND window) { return classOf(window) == L"#32770"; }, limit);
}

// Empty statics are skipped and every kept text ends in a newline, so statics "A", "", "B" give
// "A\nB\n".
std::wstring boxTexts(HWND box) {
    std::wstring texts;
    for (HWND child : descendants(box)) {
        if (classOf(child) != L"static")
            continue;
        const std::wstring text = windowText(child);
        if (!text.empty())
            texts += text + L"\n";
    }
    return texts;
}

} // namespace nuvra::test
