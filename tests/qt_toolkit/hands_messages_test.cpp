// The packets between the clock and nuvra-hands: a packet is exactly one message, or refused.

#include "platform/x11/hands_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace nuvra::x11 {
namespace {

// Builds one Repaint message with two rectangles, takes its bytes as the packet and checks the
// reader returns the same fields; then it changes one thing in a copy of that packet at a time and
// expects each copy to be refused.
TEST(HandsMessages, APacketIsTakenWholeOrRefused) {
    HandsMessage sent;
    sent.say = HandsSay::Repaint;
    sent.count = 2;
    sent.rects[0] = {0, 0, 404, 526};
    sent.rects[1] = {-3, 7, 12, 40};
    // Only sent.size() bytes are copied, so the packet ends where the message's own size says; the
    // cases below cut it or grow it by one byte from there.
    std::vector<unsigned char> packet(reinterpret_cast<const unsigned char*>(&sent),
                                      reinterpret_cast<const unsigned char*>(&sent) + sent.size());
    const auto read = readHandsMessage(packet.data(), static_cast<ssize_t>(packet.size()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->say, HandsSay::Repaint);
    ASSERT_EQ(read->count, 2);
    EXPECT_EQ(read->rects[1].x, -3);
    EXPECT_EQ(read->rects[1].height, 40);

    const auto refused = [&](std::vector<unsigned char> p) {
        return !readHandsMessage(p.data(), static_cast<ssize_t>(p.size()));
    };
    EXPECT_TRUE(refused({})) << "empty";
    // Dropping the last byte leaves the second rectangle incomplete.
    EXPECT_TRUE(refused({packet.begin(), packet.end() - 1})) << "a rectangle cut short";
    auto longer = packet;
    longer.push_back(0);
    EXPECT_TRUE(refused(longer)) << "a byte more than its rectangles";
    auto unknown = packet;
    // Writing 0 and then 99 at the first byte of say gives values the reader must not accept as a
    // HandsSay.
    unknown[offsetof(HandsMessage, say)] = 0;
    EXPECT_TRUE(refused(unknown)) << "no such message";
    unknown[offsetof(HandsMessage, say)] = 99;
    EXPECT_TRUE(refused(unknown)) << "no such message";
    auto many = packet;
    // The length stays that of two rectangles while count claims one more than MostRects, so the
    // count alone must cause the refusal.
    many[offsetof(HandsMessage, count)] = HandsMessage::MostRects + 1;
    EXPECT_TRUE(refused(many)) << "more rectangles than a message holds";
}

} // namespace
} // namespace nuvra::x11
