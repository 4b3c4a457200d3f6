#pragma once

// Qt ends the process at once, with exit(1) from inside its event loop, when its connection to
// the X server breaks; all it says is a line of its own. While this object lives, such an end
// is also told in the program's words, naming the display, so that a person reading the log of
// a clock that vanished knows why. An ordinary end, after this object is gone, says nothing.

namespace nuvra {

class DisplayLossNotice {
public:
    DisplayLossNotice();
    ~DisplayLossNotice();
    DisplayLossNotice(const DisplayLossNotice&) = delete;
    DisplayLossNotice& operator=(const DisplayLossNotice&) = delete;
};

} // namespace nuvra
