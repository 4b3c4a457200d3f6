/*
 * Reads a window picture dumped by the xwd tool. parse checks the dump's big-endian header,
 * refuses anything but a version 7 ZPixmap dump of a 24- or 32-bit TrueColor or DirectColor
 * visual, and keeps the whole dump with the offset at which pixels start. pixel assembles one
 * pixel's bytes in the dump's byte order and scales each colour mask's bits to 0–255; count and
 * pictureChanges build on it. grabWindow runs xwd and hands its output to parse, and
 * pictureChanges grabs once, then again every 100 ms until some pixel differs or the limit passes.
 */
#include "xwd_image.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <bit>

namespace nuvra::test {

namespace {

// The header's fields, each a 32-bit big-endian number (xwd writes the header so on every
// machine), by position.
enum HeaderField {
    HeaderSize = 0,
    FileVersion = 1,
    PixmapFormat = 2,
    PixmapWidth = 4,
    PixmapHeight = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    VisualClass = 13,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
    // The header holds 25 words, 100 bytes; parse checks the dump has at least that many before
    // reading any field.
    FieldCount = 25,
};

constexpr std::uint32_t ZPixmap = 2;
constexpr std::uint32_t TrueColor = 4;
constexpr std::uint32_t DirectColor = 5;
// Each colour map entry after the header takes 12 bytes, and the pixels follow the last entry.
constexpr int ColourEntrySize = 12;

std::uint32_t headerField(const QByteArray& dump, HeaderField field) {
    // A field's index times 4 is its byte offset, so PixmapWidth (4) is read from bytes 16 to 19;
    // the caller must have checked the dump's length first.
    const auto* bytes = reinterpret_cast<const unsigned char*>(dump.constData()) + field * 4;
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

int channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    // The masked bits are shifted down and scaled so that their largest value becomes 255: for
    // mask 0xF800, shift is 11 and top is 31, so 31 maps to 255. A zero mask returns early because
    // its shift would be 32.
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    return static_cast<int>(((value & mask) >> shift) * 255 / top);
}

} // namespace

std::optional<XwdImage> XwdImage::parse(QByteArray dump, std::string& error) {
    if (dump.size() < FieldCount * 4) {
        error = "the dump is shorter than its header";
        return std::nullopt;
    }
    if (headerField(dump, FileVersion) != 7 || headerField(dump, PixmapFormat) != ZPixmap) {
        error = "not an X11 window dump (version 7) in the ZPixmap format";
        return std::nullopt;
    }
    const std::uint32_t visual = headerField(dump, VisualClass);
    const std::uint32_t bits = headerField(dump, BitsPerPixel);
    if ((visual != TrueColor && visual != DirectColor) || (bits != 24 && bits != 32)) {
        error = "the display's visual (class " + std::to_string(visual) + ", " +
                std::to_string(bits) + " bits per pixel) is not a 24-bit colour one";
        return std::nullopt;
    }
    XwdImage image;
    image.m_width = static_cast<int>(headerField(dump, PixmapWidth));
    image.m_height = static_cast<int>(headerField(dump, PixmapHeight));
    image.m_bytesPerLine = static_cast<int>(headerField(dump, BytesPerLine));
    image.m_bytesPerPixel = static_cast<int>(bits / 8);
    // In X11, LSBFirst is 0 and MSBFirst is 1.
    image.m_leastSignificantFirst = headerField(dump, ByteOrder) == 0;
    image.m_masks[0] = headerField(dump, RedMask);
    image.m_masks[1] = headerField(dump, GreenMask);
    image.m_masks[2] = headerField(dump, BlueMask);
    // With a 100-byte header and 256 colour entries, the pixels start at 100 + 256 × 12 = 3172.
    const qint64 dataOffset = qint64(headerField(dump, HeaderSize)) +
                              qint64(headerField(dump, ColourCount)) * ColourEntrySize;
    // This check guarantees that every byte pixel reads for 0 ≤ x < width and 0 ≤ y < height lies
    // inside the dump.
    if (image.m_width <= 0 || image.m_height <= 0 ||
        image.m_bytesPerLine < image.m_width * image.m_bytesPerPixel ||
        dump.size() < dataOffset + qint64(image.m_bytesPerLine) * image.m_height) {
        error = "the dump's size does not match its header";
        return std::nullopt;
    }
    image.m_dataOffset = static_cast<int>(dataOffset);
    image.m_dump = std::move(dump);
    return image;
}

// No bounds check is done here, so callers must keep x and y inside width and height.
Rgb XwdImage::pixel(int x, int y) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_dump.constData()) + m_dataOffset +
                        qint64(y) * m_bytesPerLine + qint64(x) * m_bytesPerPixel;
    std::uint32_t value = 0;
    for (int i = 0; i < m_bytesPerPixel; ++i) {
        // For the 32-bit bytes 11 22 33 44, least significant first gives 0x44332211 and most
        // significant first gives 0x11223344.
        const int shift = m_leastSignificantFirst ? 8 * i : 8 * (m_bytesPerPixel - 1 - i);
        value |= std::uint32_t(bytes[i]) << shift;
    }
    return {channel(value, m_masks[0]), channel(value, m_masks[1]), channel(value, m_masks[2])};
}

int XwdImage::count(Rgb colour) const {
    int n = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (pixel(x, y) == colour)
                ++n;
        }
    }
    return n;
}

std::optional<XwdImage> grabWindow(unsigned long id, std::string& error) {
    QProcess xwd;
    // Standard input comes from the null device, so xwd never waits on a terminal.
    xwd.setStandardInputFile(QProcess::nullDevice());
    xwd.start(QStringLiteral("xwd"),
              {QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(id)});
    if (!xwd.waitForFinished(10000) || xwd.exitStatus() != QProcess::NormalExit ||
        xwd.exitCode() != 0) {
        error = "xwd could not dump the window: " + xwd.errorString().toStdString() + " " +
                xwd.readAllStandardError().toStdString();
        // After a timeout the process may still be running, so it is killed and briefly awaited
        // before the QProcess goes away.
        xwd.kill();
        xwd.waitForFinished(1000);
        return std::nullopt;
    }
    return XwdImage::parse(xwd.readAllStandardOutput(), error);
}

bool pictureChanges(unsigned long id, std::chrono::milliseconds limit, std::string& error) {
    const auto first = grabWindow(id, error);
    if (!first)
        return false;
    // The deadline starts after the first grab, and the loop runs at least once, so even a zero
    // limit compares one more picture taken 100 ms later.
    const QDeadlineTimer deadline(limit);
    do {
        QThread::msleep(100);
        const auto now = grabWindow(id, error);
        if (!now)
            return false;
        for (int y = 0; y < now->height(); ++y)
            for (int x = 0; x < now->width(); ++x)
                if (now->pixel(x, y) != first->pixel(x, y))
                    return true;
    } while (!deadline.hasExpired());
    error = "the window's picture stayed the same for " + std::to_string(limit.count()) + " ms";
    return false;
}

} // namespace nuvra::test
