#pragma once

namespace nuvra {

// Raises its event about every interval while enabled; a paced timer, only when its schedule says
// its handler could see something new. Enabling a timer that is already enabled leaves its phase
// alone: it does not start a new interval.
class Timer {
public:
    virtual ~Timer() = default;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual int interval() const = 0;
};

} // namespace nuvra
