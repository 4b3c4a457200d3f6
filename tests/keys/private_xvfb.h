#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace nuvra::test {

// An Xvfb server of the test's own, started with extra options and stopped with the guard.
class PrivateXvfb {
public:
    // Starts Xvfb on a free display number; display() is empty if it could not start, and
    // error() then says why.
    explicit PrivateXvfb(const std::vector<std::string>& options);
    ~PrivateXvfb();

    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    const std::string& display() const { return m_display; }
    const std::string& error() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_error;
};

} // namespace nuvra::test
