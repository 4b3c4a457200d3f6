#pragma once

// A program of the test's own that runs until the test ends it: `cat` reading a pipe, started
// through a link of the name the test picks (the kernel names a process after the file it was
// started from), and ended by closing the pipe, as a program ends of itself.

#include <optional>
#include <string>

namespace nuvra::test {

class ChildProgram {
public:
    // Started as `uid` when one is given (the test then runs as root). Returns once the program
    // runs under its name; throws std::runtime_error when it could not be started.
    explicit ChildProgram(const std::string& name, std::optional<unsigned> uid = std::nullopt);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    int pid() const { return m_pid; }
    // Closes the pipe: the program reads its end and exits, and stays a zombie until reaped.
    void end();
    // Waits for it to end, and takes its exit status: the number is free from then on.
    void reap();

private:
    std::string m_folder;
    int m_pid = -1;
    int m_input = -1; // the pipe's end the test writes to
    bool m_reaped = false;
};

} // namespace nuvra::test
