/*
 * Checks inhibitorLines, which turns a list of system locks into the "Bloccato da" lines shown
 * before an action. The first test runs one mixed list through every action and expects only the
 * block-mode locks whose colon-separated kinds include that action's kind. The second test builds
 * growing lists to check that three locks are named and the rest are counted in one "e altri N"
 * line.
 */
#include "core/inhibitor_lines.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using A = ShutdownAction;
using Lines = std::vector<std::string>;

// Builds a lock in block mode, the only mode that gives a line. The reason defaults to "backup",
// and the second test's expected lines depend on that default.
Inhibitor blockLock(const char* what, const char* who, const char* why = "backup") {
    return {what, who, why, "block"};
}

TEST(InhibitorLines, NameTheBlockingLocksOfTheActionsKind) {
    // After the first three locks, each entry is there to be left out or to shape its line. The
    // delay-mode shutdown lock gives no line, and handle-power-key matches none of the actions.
    // "shutdownish" shows that a kind must match whole, not by prefix. Drive's empty reason drops
    // the parentheses.
    const std::vector<Inhibitor> locks = {
        blockLock("shutdown", "Borg"),
        blockLock("sleep", "Totem", "playing a film"),
        blockLock("idle:sleep:shutdown", "Packagekit", "updating"),
        {"shutdown", "NetworkManager", "tidying up", "delay"},
        blockLock("handle-power-key", "GNOME"),
        blockLock("shutdownish", "Nobody"),
        blockLock("sleep:handle-lid-switch", "Drive", ""),
    };
    struct Case {
        A action;
        Lines lines;
    };
    // Power-off and reboot both answer to the shutdown kind, and suspend and hibernate to the
    // sleep kind. The lines keep the order of the lock list, so Packagekit, matched through its
    // third kind, stays second.
    const Case cases[] = {
        {A::PowerOff, {"Bloccato da: Borg (backup)", "Bloccato da: Packagekit (updating)"}},
        {A::Reboot, {"Bloccato da: Borg (backup)", "Bloccato da: Packagekit (updating)"}},
        {A::Suspend,
         {"Bloccato da: Totem (playing a film)", "Bloccato da: Packagekit (updating)",
          "Bloccato da: Drive"}},
        {A::Hibernate,
         {"Bloccato da: Totem (playing a film)", "Bloccato da: Packagekit (updating)",
          "Bloccato da: Drive"}},
        // No lock on the power state holds a logout or a locked screen.
        {A::Logout, {}},
        {A::Lock, {}},
    };
    // The action's stored name labels any failing case.
    for (const Case& c : cases)
        EXPECT_EQ(inhibitorLines(locks, c.action), c.lines) << storedActionName(c.action);
}

TEST(InhibitorLines, NameAtMostThreeAndCountTheOthers) {
    struct Case {
        int locks;
        Lines lines;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"Bloccato da: P1 (backup)"}},
        {3, {"Bloccato da: P1 (backup)", "Bloccato da: P2 (backup)", "Bloccato da: P3 (backup)"}},
        {4,
         {"Bloccato da: P1 (backup)", "Bloccato da: P2 (backup)", "Bloccato da: P3 (backup)",
          "e altri 1"}},
        {9,
         {"Bloccato da: P1 (backup)", "Bloccato da: P2 (backup)", "Bloccato da: P3 (backup)",
          "e altri 6"}},
    };
    for (const Case& c : cases) {
        std::vector<Inhibitor> locks;
        // A delay lock comes before each block lock, so four locks make a list of eight entries.
        // Only the four block locks count: P1 to P3 are named and one is left for "e altri 1".
        for (int i = 1; i <= c.locks; ++i) {
            // A delay between them is not counted.
            locks.push_back({"shutdown", "D", "", "delay"});
            std::string who = "P";
            who.append(std::to_string(i));
            locks.push_back(blockLock("shutdown", who.c_str()));
        }
        EXPECT_EQ(inhibitorLines(locks, A::PowerOff), c.lines) << c.locks << " locks";
    }
}

} // namespace
} // namespace nuvra
