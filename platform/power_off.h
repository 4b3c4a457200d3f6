#pragma once

namespace nuvra {

// Switches the computer off, each platform its own way. Throws PlatformError when the request
// cannot be made at all; a request that goes out and is refused later is reported by the
// binding, and the caller simply asks again at its next tick.
class PowerOff {
public:
    virtual ~PowerOff() = default;
    virtual void requestPowerOff() = 0;
};

} // namespace nuvra
