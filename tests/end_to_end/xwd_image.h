#pragma once

// A window's picture as xwd(1) dumps it, to look at the colours the program drew. Reads only
// what the session's 24-bit Xvfb gives: the ZPixmap format, 24 or 32 bits per pixel, a
// TrueColor or DirectColor visual; anything else is refused with the reason.

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace nuvra::test {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

class XwdImage {
public:
    // Nothing, with the reason in `error`, for a dump it cannot read.
    static std::optional<XwdImage> parse(QByteArray dump, std::string& error);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb pixel(int x, int y) const;
    // How many pixels have exactly this colour.
    int count(Rgb colour) const;

private:
    XwdImage() = default;

    QByteArray m_dump;
    int m_width = 0;
    int m_height = 0;
    int m_dataOffset = 0;
    int m_bytesPerLine = 0;
    int m_bytesPerPixel = 0;
    bool m_leastSignificantFirst = true;
    std::uint32_t m_masks[3] = {};
};

// The window's picture now, taken with `xwd -silent -id`; nothing, with the reason in `error`,
// when xwd is missing or fails.
std::optional<XwdImage> grabWindow(unsigned long id, std::string& error);

// Whether the window's picture changes within `limit`, as it does when the clock's second hand
// moves; false, with the reason in `error`, when it stays the same or cannot be taken.
bool pictureChanges(unsigned long id, std::chrono::milliseconds limit, std::string& error);

} // namespace nuvra::test
