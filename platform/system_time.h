#pragma once

#include <stdexcept>
#include <string>

namespace nuvra {

class SetTimeError : public std::runtime_error {
public:
    enum class Kind {
        InvalidTime, // the text is not a time this program accepts; nothing was asked
        Refused,     // a valid time that the system did not set; what() says why, in Italian
    };
    SetTimeError(Kind kind, const std::string& reason) : std::runtime_error(reason), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Sets the time of day of the system clock, keeping today's date. Throws SetTimeError.
class SystemTimeSetter {
public:
    virtual ~SystemTimeSetter() = default;
    virtual void setSystemTime(const std::string& text) = 0;
};

} // namespace nuvra
