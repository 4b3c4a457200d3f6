#pragma once

// The user's running programs, and the end of one of them, for a switch-off that follows when a
// program the user picked ends. Each platform lists and watches its own way; the wait for the
// end costs no wake-up anywhere.

#include "core/italian_texts.h"
#include "core/program_choice.h"
#include "platform/toolkit/handler.h"
#include "platform_error.h"

#include <vector>

namespace nuvra {

// Every refusal is a PlatformError whose what() the user can read: Italian, naming the process.
class ProgramWatch {
public:
    virtual ~ProgramWatch() = default;

    // The current user's own running programs, by process number: no kernel thread, no process
    // that has ended, and not this program itself. Throws when they cannot be listed.
    virtual std::vector<RunningProgram> userPrograms() = 0;
    // The user's running program `pid`. Refuses a process that has ended or never was, another
    // user's (or the system's), and this program itself.
    virtual RunningProgram find(int pid) = 0;

    // Watches `pid` until it ends; `onEnd` then runs once, as a handler of the window, through
    // the toolkit's dispatch. Refuses as find() does, and when the system cannot watch it. A
    // watch, refused or not, ends the one before.
    virtual void watch(int pid, Handler onEnd) = 0;
    // No handler runs for the watch before, also when its program has already ended and its
    // handler waits for another to finish.
    virtual void stopWatching() = 0;

    // The one program `choice` names: its number as find() takes it, or a name that exactly one
    // of the user's programs answers to (core/program_choice.h says how names compare).
    RunningProgram choose(const ProgramChoice& choice) {
        if (choice.pid != 0)
            return find(choice.pid);
        const std::vector<RunningProgram> named = programsNamed(userPrograms(), choice.name);
        if (named.size() != 1)
            throw PlatformError(text::programNameNotOne(choice.name, named.size()));
        return named.front();
    }
};

} // namespace nuvra
