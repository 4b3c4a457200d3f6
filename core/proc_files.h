#pragma once

// What Linux tells of a process in its /proc/PID files, read here once: the stat line, the Uid
// line of the status file and the arguments in cmdline. No file is opened here; the binding
// reads them and hands over their text.

#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// The fields of /proc/PID/stat the program needs.
struct ProcessStat {
    int pid = 0;
    // The command's name between the parentheses, as the kernel keeps it: the program file's
    // name cut at 15 bytes, or whatever the process set; it may hold ')' and blanks.
    std::string comm;
    char state = '?'; // R, S, D, T, t, Z (ended, not yet reaped), X, I...
    unsigned long flags = 0;

    // Kernel threads run no program of anyone's.
    bool kernelThread() const { return (flags & KernelThreadFlag) != 0; }
    // Ended: a zombie waits only for its parent to read its status.
    bool ended() const { return state == 'Z' || state == 'X' || state == 'x'; }

    // PF_KTHREAD of the kernel's include/linux/sched.h.
    static constexpr unsigned long KernelThreadFlag = 0x00200000;
};

// "PID (COMM) STATE PPID PGRP SESSION TTY TPGID FLAGS ...": the name runs to the last ')', since
// the name itself may hold one. Nothing for a text not of that shape.
std::optional<ProcessStat> readProcessStat(std::string_view statText);

// The real user id on the "Uid:" line of /proc/PID/status (real, effective, saved, filesystem):
// the user who started the process, also when it runs a set-user-id program (sudo). Nothing
// when the line is missing or not four numbers.
std::optional<unsigned> readRealUid(std::string_view statusText);

// The name a user knows the program by: the kernel's name, or, when that is cut at 15 bytes,
// the base name of the first argument in /proc/PID/cmdline (NUL-separated) that it begins.
std::string programName(std::string_view comm, std::string_view cmdline);

} // namespace nuvra
