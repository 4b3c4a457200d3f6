#include "key_stream.h"

#include "core/key_events.h"
#include "platform/linux/x_keysyms.h"

#include <algorithm>

namespace nuvra::test {

std::vector<std::string> eventsOf(const std::vector<KeySequence>& sequences) {
    std::vector<std::string> events;
    for (const KeySequence& sequence : sequences) {
        for (const KeyEvent& event : keysymEvents(sequence.strokes))
            events.push_back(describe(ReceivedKey{event.key, event.down}));
    }
    return events;
}

std::vector<std::string> described(const std::vector<ReceivedKey>& keys) {
    std::vector<std::string> events;
    for (const ReceivedKey& key : keys)
        events.push_back(describe(key));
    return events;
}

std::size_t strayKey(const std::vector<std::string>& received,
                     const std::vector<std::vector<std::string>>& sets) {
    std::size_t at = 0;
    while (at < received.size()) {
        const auto set = std::find_if(sets.begin(), sets.end(), [&](const auto& keys) {
            return keys.front() == received[at];
        });
        if (set == sets.end())
            return at;
        for (const std::string& key : *set) {
            if (at == received.size())
                break;
            if (received[at] != key)
                return at;
            ++at;
        }
    }
    return at;
}

} // namespace nuvra::test
