#include "key_events.h"

namespace nuvra {

std::vector<KeyEvent> keyEvents(const std::vector<KeyStroke>& strokes,
                                const std::function<KeyPlace(const KeyStroke&)>& place,
                                const std::function<unsigned(Modifier)>& modifierKey) {
    std::vector<KeyEvent> events;
    for (const KeyStroke& stroke : strokes) {
        const KeyPlace found = place(stroke);
        std::vector<unsigned> held;
        if (stroke.ctrl || found.ctrl)
            held.push_back(modifierKey(Modifier::Ctrl));
        if (stroke.alt || found.alt)
            held.push_back(modifierKey(Modifier::Alt));
        if (stroke.shift || found.shift)
            held.push_back(modifierKey(Modifier::Shift));

        for (const unsigned modifier : held)
            events.push_back({modifier, true});
        for (int i = 0; i < stroke.repeat; ++i) {
            events.push_back({found.key, true});
            events.push_back({found.key, false});
        }
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
            events.push_back({*modifier, false});
    }
    return events;
}

} // namespace nuvra
