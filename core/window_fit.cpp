#include "window_fit.h"

#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace nuvra {

namespace {

float checked(float value, const char* what) {
    if (!std::isfinite(value))
        throw std::domain_error(std::string("window fit: ") + what + " is not a finite number");
    return value;
}

} // namespace

float fittedOuterSize(float outer, float inner, float content) {
    return checked(outer - inner + content, "fitted size");
}

float centredOrigin(float screen, float window) {
    const float space = checked(screen - window, "free space");
    // nearbyint follows the current rounding mode, which is round-half-to-even by default;
    // pin it so that a caller's mode cannot change the window position.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float rounded = std::nearbyint(space);
    std::fesetround(saved);
    if (rounded > 2147483647.0f || rounded < -2147483648.0f)
        throw std::domain_error("window fit: free space overflows");
    const long whole = static_cast<long>(rounded);
    return static_cast<float>(whole / 2);
}

} // namespace nuvra
