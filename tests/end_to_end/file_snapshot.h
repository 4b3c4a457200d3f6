#pragma once

// What a path holds as the system sees it, without following a link: the kind of entry, its
// bytes or link target, its inode and its modification time. Two snapshots are equal only when
// nothing was written there, not even the same bytes again.

#include <QString>

#include <ostream>
#include <string>

namespace nuvra::test {

struct FileSnapshot {
    bool exists = false;
    unsigned mode = 0; // type and permission bits
    unsigned long long inode = 0;
    long long mtimeNs = 0;
    std::string contents; // a regular file's bytes, a link's target; empty otherwise

    bool operator==(const FileSnapshot&) const = default;
};

FileSnapshot snapshotOf(const QString& path);

// For failure messages: the kind, size, inode and time rather than the raw bytes.
void PrintTo(const FileSnapshot& snapshot, std::ostream* out);

// The differences between two snapshots, in words, for a failure message.
std::string differences(const FileSnapshot& before, const FileSnapshot& after);

} // namespace nuvra::test
