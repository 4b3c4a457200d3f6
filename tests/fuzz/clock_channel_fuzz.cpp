// What the Windows clock's channel receives and answers, decoded by the same core code: an
// arming's message reads as the texts its sender packed, and the request armed is the one those
// texts read as; any integer answer reads as no state or as one that packs back to itself.

#include "core/clock_channel_codec.h"
#include "core/shutdown_request.h"
#include "fuzz_check.h"

#include <cstring>

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);

    const ArmRequestText parsed = parseArmRequestText(input);
    fuzz::check(parsed.time.find('\0') == std::string::npos, "the time holds no NUL", input);
    if (input.find('\0') != std::string_view::npos)
        fuzz::check(armRequestText(parsed.time, parsed.action) == input,
                    "packed again, the same message", input);
    const ShutdownRequestReading reading = readShutdownRequest(parsed.time, parsed.action);
    fuzz::check(reading.request.has_value() == reading.refusal.empty(), "a request or a refusal",
                input);

    std::int64_t answer = 0;
    std::memcpy(&answer, data, std::min(size, sizeof answer));
    if (const auto state = decodeClockState(answer)) {
        fuzz::check(decodeClockState(encodeClockState(*state)) == state,
                    "a state packs back to itself", input);
        fuzz::check(state->armed == (!state->shutdownTime.empty() || state->programPid > 0 ||
                                     state->idleMinutes > 0),
                    "armed exactly with a time, a program or minutes of inactivity", input);
    }
    return 0;
}
