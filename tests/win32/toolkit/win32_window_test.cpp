/*
 * Drives the clock's main window, which the fixture's start() builds through the Win32 toolkit,
 * and checks what it actually puts on the screen. That covers control rectangles in pixels, the
 * window's place on the work area, captured pixels of the hands and the dial picture, which
 * control is on top at a point, and the layout after a density change. Expected sizes come from
 * win32::scaledPixels and twipsToPixels at the window's own dpi, and hand positions come from
 * toPixels on the dial's user scale of -2 to 2. Settings such as hand colours are written before
 * start(). Pixel checks wait for a first drawn time and call settle() before capturing.
 */
#include "app/clock_window_design.h"
#include "core/hand_geometry.h"
#include "core/palette.h"
#include "core/scale_mapping.h"
#include "platform/win32/dpi_and_colors.h"
#include "platform/win32/win32_screen.h"
#include "screen_capture.h"
#include "user_input.h"
#include "win32_fixture.h"

#include <cmath>
#include <string>

namespace nuvra::test {
namespace {

using Win32Window = Win32WindowTest;

// Reads at most 255 characters plus the terminator, so a longer title comes back cut.
std::wstring windowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

TEST_F(Win32Window, StartUpFitsTheClientAreaToThePictureAndCentresTheWindow) {
    start();
    // Every expected pixel size below is derived from this dpi, so the test holds at any screen
    // density.
    const UINT dpi = win32::dpiOf(toolkit.mainWindow());
    // The picture keeps its size in inches.
    RECT picture{};
    GetClientRect(control("dial"), &picture);
    // scaledPixels turns the picture's 400 by 522 size into pixels at this dpi.
    EXPECT_EQ(picture.right, win32::scaledPixels(400, dpi));
    EXPECT_EQ(picture.bottom, win32::scaledPixels(522, dpi));
    // The picture box, with its edge, covers the client area exactly.
    RECT client{}, box{};
    GetClientRect(toolkit.mainWindow(), &client);
    GetWindowRect(control("dial"), &box);
    // Treats the RECT as two POINTs and maps the box's screen corners into the main window's
    // client coordinates, so its outer edge can be compared with the client rectangle.
    MapWindowPoints(HWND_DESKTOP, toolkit.mainWindow(), reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, client.right);
    EXPECT_EQ(box.bottom, client.bottom);
    // The window's scale and the dial's size are given in the same units, and they agree because
    // the box fills the client area.
    EXPECT_EQ(clockWindow->window.scaleWidth(), clockWindow->dial.width());
    EXPECT_EQ(clockWindow->window.scaleHeight(), clockWindow->dial.height());
    // At 96 dpi a pixel is 15 twips, so 6060 by 7890 twips is 404 by 526 pixels: the 400 by 522
    // picture plus 4 pixels of edge across each axis.
    if (dpi == win32::StandardDpi) {
        EXPECT_EQ(clockWindow->window.scaleWidth(), 6060);
        EXPECT_EQ(clockWindow->window.scaleHeight(), 7890);
    }
    EXPECT_EQ(clockWindow->dial.left(), 0);
    EXPECT_EQ(clockWindow->dial.top(), 0);
    // Centred on the work area, the odd pixel to the right and bottom.
    const RECT area = win32::workArea();
    RECT outer{};
    GetWindowRect(toolkit.mainWindow(), &outer);
    // Integer halving puts the odd pixel after the window: a 1001-pixel window on a 1920-pixel
    // area starts 459 pixels in and leaves 460 on the right.
    EXPECT_EQ(outer.left - area.left, (area.right - area.left - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top - area.top, (area.bottom - area.top - (outer.bottom - outer.top)) / 2);
    EXPECT_EQ(clockWindow->shutdownTimeBox.text(), "09:15");
    // EM_POSFROMCHAR gives the first character's client position in the low word; read as a signed
    // short, it is negative when the text is scrolled left past that character.
    EXPECT_GE(
        static_cast<short>(LOWORD(SendMessageW(control("shutdownTimeBox"), EM_POSFROMCHAR, 0, 0))),
        0)
        << "shutdownTimeBox shows the time from its first digit";
    // Compared exactly, trailing space included.
    EXPECT_EQ(windowText(toolkit.mainWindow()), L"Nuvra 2.1 ");
    EXPECT_TRUE(GetClassLongPtrW(toolkit.mainWindow(), GCLP_HICON)) << "the clock icon";
    // Focus is already in shutdownTimeBox when start() returns.
    EXPECT_EQ(GetFocus(), control("shutdownTimeBox"));
}

TEST_F(Win32Window, TheHandsAppearWhereTheGeometrySays) {
    // Each hand gets its own palette colour so that a sampled pixel tells which hand lies there;
    // the values keep the leading space they are stored with.
    services.settings["Vantor/Hands/Hcolor"] = " 9";  // light blue
    services.settings["Vantor/Hands/Mcolor"] = " 10"; // light green
    services.settings["Vantor/Hands/Scolor"] = " 12"; // light red
    start();
    // Waits until the clock has drawn a time at least once; settle() then lets that paint reach
    // the screen before the capture.
    ASSERT_TRUE(waitFor([&] { return clockWindow->drawnTime().has_value(); }));
    settle();
    const ScreenCapture shot(control("dial"));
    // Tips of the three hands at 9:15:45, in the dial's units, measured from the pivot at the
    // origin.
    const HandEnds ends = handEnds(9, 15, 45, {});
    const UserScale dial{-2, -2, 2, 2};
    // Samples the pixel lying the fraction `along` of the way from the pivot to `tip`, rounded to
    // the nearest whole pixel.
    auto pixelOnHand = [&](Point tip, double along) {
        const PixelPoint p =
            toPixels(dial, tip.x * static_cast<float>(along), tip.y * static_cast<float>(along),
                     shot.width(), shot.height());
        return shot.at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    // Beyond the pivot disc, and where no other hand lies.
    EXPECT_EQ(pixelOnHand(ends.second, 0.9), paletteColor(12));
    EXPECT_EQ(pixelOnHand(ends.minute, 0.8), paletteColor(10));
    EXPECT_EQ(pixelOnHand(ends.hour, 0.8), paletteColor(9));
}

} // namespace
} // namespace nuvra::test

namespace nuvra::test {
namespace {

// The part of `box`'s client area that no other control lies over, as rectangles of it.
std::vector<RECT> uncoveredPartOf(HWND box, HWND main) {
    // Starts from the box's whole client rectangle and cuts out each visible sibling's rectangle,
    // mapped into the box's client coordinates; any part of a sibling outside the box cuts
    // nothing.
    RECT client{};
    GetClientRect(box, &client);
    HRGN free = CreateRectRgnIndirect(&client);
    // Walks the main window's children, skipping the box itself and hidden controls, since neither
    // covers anything.
    for (HWND other = GetWindow(main, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
        if (other == box || !IsWindowVisible(other))
            continue;
        RECT r{};
        GetWindowRect(other, &r);
        MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&r), 2);
        HRGN covered = CreateRectRgnIndirect(&r);
        // RGN_DIFF leaves free minus covered in free, and each covered region is deleted at once.
        CombineRgn(free, free, covered, RGN_DIFF);
        DeleteObject(covered);
    }
    // The first call, with no buffer, gives the number of bytes the region data needs; the second
    // call fills a buffer of that size.
    std::vector<BYTE> data(GetRegionData(free, 0, nullptr));
    GetRegionData(free, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
    DeleteObject(free);
    const auto* region = reinterpret_cast<const RGNDATA*>(data.data());
    // The rectangles follow the header in Buffer, rdh.nCount of them; a box that is wholly covered
    // gives an empty list.
    const auto* rects = reinterpret_cast<const RECT*>(region->Buffer);
    return {rects, rects + region->rdh.nCount};
}

// Covers the screen area of `window` with a window of its own until destroyed.
class Cover {
public:
    // A visible, topmost, ownerless popup of the static class, the size of `window`'s screen
    // rectangle, hides it; UpdateWindow paints the cover at once so the next capture sees it.
    explicit Cover(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        m_cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", nullptr,
                                  WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        UpdateWindow(m_cover);
    }
    // Destroying the cover uncovers the window, which then has to repaint what lay under it.
    ~Cover() { DestroyWindow(m_cover); }
    // Not copyable, since two copies would destroy the same window twice.
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

private:
    HWND m_cover;
};

TEST_F(Win32Window, LinesStayWhenUncoveredAndClearingLeavesThePicture) {
    services.settings["Vantor/Hands/Scolor"] = " 12"; // light red
    start();
    ASSERT_TRUE(waitFor([&] { return clockWindow->drawnTime().has_value(); }));
    // Stopping the clock timer keeps the hands at the drawn time, so whatever reappears after
    // uncovering must come from the window's own repaint rather than a timer redraw.
    clockWindow->clockTimer.setEnabled(false);
    settle();
    const HWND box = control("dial");
    const ScreenCapture drawn(box);
    // The point 0.9 of the way along the second hand at 45 s: x = -1.2 * 0.9 = -1.08 and y = 0 on
    // the dial's scale.
    const PixelPoint tip = toPixels({-2, -2, 2, 2}, -1.2f * 0.9f, 0, drawn.width(), drawn.height());
    const int x = static_cast<int>(std::lround(tip.x)), y = static_cast<int>(std::lround(tip.y));
    ASSERT_EQ(drawn.at(x, y), paletteColor(12)) << "the second hand at 45 s";
    {
        // The cover is destroyed at the end of this block, before the next capture.
        const Cover cover(toolkit.mainWindow());
        settle();
        ASSERT_NE(ScreenCapture(box).at(x, y), paletteColor(12)) << "the window was not covered";
    }
    settle();
    EXPECT_EQ(ScreenCapture(box).at(x, y), paletteColor(12)) << "uncovered";
    // Forces an erase and an immediate paint, so the drawn lines have to survive a full repaint
    // and not only an uncovering.
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(ScreenCapture(box).at(x, y), paletteColor(12)) << "repainted";

    clockWindow->dial.clearDrawings();
    settle();
    if (win32::dpiOf(box) != win32::StandardDpi)
        GTEST_SKIP() << "the picture is compared pixel by pixel at 96 dpi only";
    // Wherever the box can be seen, it shows the picture as it is, and nothing else.
    const auto dial = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), L"DIAL", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_TRUE(dial);
    // A memory DC compatible with the screen holds the DIAL bitmap, so GetPixel can read it at the
    // same coordinates as the capture.
    const HDC dialDc = CreateCompatibleDC(nullptr);
    SelectObject(dialDc, dial);
    const ScreenCapture shown(box);
    int differing = 0;
    // Compares only the parts of the box that no other control lies over, pixel by pixel, and
    // counts the mismatches so a single EXPECT reports the total.
    for (const RECT& r : uncoveredPartOf(box, toolkit.mainWindow()))
        for (int py = r.top; py < r.bottom; ++py)
            for (int px = r.left; px < r.right; ++px)
                differing += shown.at(px, py) != GetPixel(dialDc, px, py);
    DeleteDC(dialDc);
    DeleteObject(dial);
    EXPECT_EQ(differing, 0);
}

TEST_F(Win32Window, TheDisarmButtonCoversTheArmButtonForTheMouse) {
    start();
    // The arm button's centre, in screen coordinates.
    const POINT spot = centreOf(control("armButton"));
    EXPECT_EQ(WindowFromPoint(spot), control("armButton"));
    // WindowFromPoint gives the topmost visible control at the spot, so showing the disarm button
    // alone changes the answer.
    clockWindow->disarmButton.setVisible(true);
    EXPECT_EQ(WindowFromPoint(spot), control("disarmButton"));
    // promptBox lies over the first pixel column of shutdownTimeBox.
    RECT timeBox{};
    GetWindowRect(control("shutdownTimeBox"), &timeBox);
    // Ten pixels down the left pixel column of shutdownTimeBox.
    EXPECT_EQ(WindowFromPoint({timeBox.left, timeBox.top + 10}), control("promptBox"));
}

TEST_F(Win32Window, AButtonFaceShowsItsBackColor) {
    start();
    const HWND button = control("armButton");
    // Two named colours and an arbitrary one; each is checked both as read back and as painted.
    for (Color color : {Green, Red, Color{0x123456}}) {
        clockWindow->armButton.setBackColor(color);
        settle();
        EXPECT_EQ(clockWindow->armButton.backColor(), color);
        // Inside the edge, clear of the caption.
        EXPECT_EQ(ScreenCapture(button).at(3, 3), color) << std::hex << color;
    }
}

} // namespace
} // namespace nuvra::test

namespace nuvra::test {
namespace {

TEST_F(Win32Window, MovedToADenserScreenTheLayoutKeepsItsSizeInInches) {
    services.settings["Vantor/Hands/Scolor"] = " 12"; // light red
    start();
    ASSERT_TRUE(waitFor([&] { return clockWindow->drawnTime().has_value(); }));
    const HWND main = toolkit.mainWindow();
    RECT outer{};
    GetWindowRect(main, &outer);
    // What Windows sends when the window is dragged onto a screen at twice the density.
    const UINT dpi = 2 * win32::dpiOf(main);
    RECT proposed{outer.left, outer.top, outer.left + 2 * (outer.right - outer.left),
                  outer.top + 2 * (outer.bottom - outer.top)};
    // wParam carries the new dpi in both words and lParam points to the proposed rectangle;
    // SendMessageW returns only after the handler has run, so the local rectangle is still alive
    // while it is used.
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&proposed));
    settle();

    RECT now{};
    GetWindowRect(main, &now);
    // The window takes the proposed width.
    EXPECT_EQ(now.right - now.left, proposed.right - proposed.left);
    RECT picture{};
    GetClientRect(control("dial"), &picture);
    EXPECT_EQ(picture.right, win32::scaledPixels(400, dpi));
    EXPECT_EQ(picture.bottom, win32::scaledPixels(522, dpi));
    struct Case {
        const char* name;
        TwipsRect rect;
    };
    // Each control's design rectangle in twips. The dial gets all zeros, so only its position at
    // the client origin is checked here; its size was checked above.
    const Case cases[] = {{"dial", {0, 0, 0, 0}},
                          {"shutdownTimeBox", design::shutdownTimeBox().rect},
                          {"promptBox", design::promptBox().rect},
                          {"armButton", design::armButton().rect}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND w = control(c.name);
        RECT r{};
        GetWindowRect(w, &r);
        // Converts into the parent's client coordinates, where the design rectangles are measured.
        MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, win32::twipsToPixels(c.rect.left, dpi));
        EXPECT_EQ(r.top, win32::twipsToPixels(c.rect.top, dpi));
        // A zero width marks a case whose size is not checked here.
        if (c.rect.width > 0) {
            EXPECT_EQ(r.right - r.left, win32::twipsToPixels(c.rect.width, dpi));
            EXPECT_EQ(r.bottom - r.top, win32::twipsToPixels(c.rect.height, dpi));
        }
    }
    // The hands are drawn anew on the larger picture.
    const ScreenCapture shot(control("dial"));
    // The same second-hand point as before, now on the doubled picture.
    const PixelPoint tip = toPixels({-2, -2, 2, 2}, -1.2f * 0.9f, 0, shot.width(), shot.height());
    EXPECT_EQ(shot.at(static_cast<int>(std::lround(tip.x)), static_cast<int>(std::lround(tip.y))),
              paletteColor(12));
    // The screen is measured in twips at the new density, as the window is.
    const RECT area = win32::workArea();
    EXPECT_EQ(toolkit.screen().width(), win32::pixelsToTwips(area.right - area.left, dpi));
}

} // namespace
} // namespace nuvra::test
