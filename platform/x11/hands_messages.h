#pragma once

// What the clock and the program that turns its hands say to each other while it runs: one
// message a packet of a SOCK_SEQPACKET socket, the hands' program holding it as descriptor 3.
// Rectangles are in the box's pixels. A packet that is not exactly a message is refused.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sys/types.h>

namespace nuvra::x11 {

enum class HandsSay : std::uint8_t {
    // To the hands' program.
    Seen = 1,    // the window can be seen: the hands turn, brought up to date at once
    Unseen,      // nothing of it can be: nothing is drawn, nothing wakes
    Repaint,     // the server exposed these parts of the dial
    Holes,       // where the controls over the dial are: Qt paints the box there
    ZoneChanged, // the time zone changed: read it again and redraw
    // To the clock.
    MovedUnderHoles, // the hands moved in this part of the holes: Qt is to paint it again
};

struct HandsRect {
    std::int16_t x = 0, y = 0, width = 0, height = 0;
};

struct HandsMessage {
    static constexpr std::size_t MostRects = 32;
    HandsSay say = HandsSay::Seen;
    std::uint8_t count = 0; // how many rectangles follow
    HandsRect rects[MostRects];

    std::size_t size() const { return offsetof(HandsMessage, rects) + count * sizeof(HandsRect); }
};

// The message in a packet of `size` bytes, or nothing.
inline std::optional<HandsMessage> readHandsMessage(const void* packet, ssize_t size) {
    const auto head = static_cast<ssize_t>(offsetof(HandsMessage, rects));
    if (size < head)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(packet);
    HandsMessage m;
    m.say = static_cast<HandsSay>(bytes[offsetof(HandsMessage, say)]);
    m.count = bytes[offsetof(HandsMessage, count)];
    if (m.say < HandsSay::Seen || m.say > HandsSay::MovedUnderHoles ||
        m.count > HandsMessage::MostRects || static_cast<std::size_t>(size) != m.size())
        return std::nullopt;
    for (std::size_t i = 0; i < m.count; ++i)
        std::memcpy(&m.rects[i], bytes + head + i * sizeof(HandsRect), sizeof(HandsRect));
    return m;
}

} // namespace nuvra::x11
