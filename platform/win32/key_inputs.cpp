#include "key_inputs.h"

#include <algorithm>
#include <iterator>

namespace nuvra::win32 {

namespace {

// The grey editing and arrow keys, which share their scan codes with the numeric keypad's and
// are told apart by the extended flag.
bool isExtendedKey(WORD code) {
    static constexpr WORD Extended[] = {VK_INSERT, VK_DELETE, VK_HOME, VK_END,  VK_PRIOR,
                                        VK_NEXT,   VK_UP,     VK_DOWN, VK_LEFT, VK_RIGHT};
    return std::find(std::begin(Extended), std::end(Extended), code) != std::end(Extended);
}

INPUT keyInput(WORD code, bool release, HKL layout) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    // Some programs read the scan code rather than the virtual key.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyExW(code, MAPVK_VK_TO_VSC, layout));
    input.ki.dwFlags =
        (release ? KEYEVENTF_KEYUP : 0) | (isExtendedKey(code) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

} // namespace

std::vector<INPUT> keyInputs(const std::vector<KeyEvent>& events, HKL layout) {
    std::vector<INPUT> inputs;
    for (const KeyEvent& event : events)
        inputs.push_back(keyInput(static_cast<WORD>(event.key), !event.down, layout));
    return inputs;
}

std::vector<INPUT> modifierReleases(const std::vector<KeyEvent>& events, HKL layout) {
    std::vector<INPUT> releases;
    for (const WORD modifier : {VK_CONTROL, VK_MENU, VK_SHIFT}) {
        if (std::count(events.begin(), events.end(), KeyEvent{modifier, true}) > 0)
            releases.push_back(keyInput(modifier, true, layout));
    }
    return releases;
}

} // namespace nuvra::win32
