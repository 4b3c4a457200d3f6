#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace nuvra::test {

// Sets or unsets an environment variable for the lifetime of the guard, then puts it back.
// Shared by every test that changes the environment of its own process.
class ScopedEnv {
public:
    // A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A time zone for the lifetime of the guard; the C library is told at both ends.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_tz("TZ", zone) { ::tzset(); }

private:
    // Declared first, so destroyed last: it tells the C library once TZ has been put back.
    struct Retell {
        ~Retell() { ::tzset(); }
    } m_retell;
    ScopedEnv m_tz;
};

} // namespace nuvra::test
