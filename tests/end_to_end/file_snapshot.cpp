/*
 * Records what one path holds and says how two such records differ, for a test's failure message.
 * lstat describes a link rather than following it. snapshotOf fills the fields, while PrintTo and
 * differences only read them, so a test takes one snapshot before the program acts and one after,
 * then compares them.
 */
#include "file_snapshot.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace nuvra::test {

FileSnapshot snapshotOf(const QString& path) {
    FileSnapshot snapshot;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // A path that cannot be stat'ed yields the default snapshot, with exists false and every other
    // field zero or empty.
    if (::lstat(name.constData(), &status) != 0)
        return snapshot;
    snapshot.exists = true;
    snapshot.mode = status.st_mode;
    snapshot.inode = status.st_ino;
    // Seconds and nanoseconds are folded into one count: 2 s and 500 ns give 2000000500.
    snapshot.mtimeNs =
        static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    if (S_ISLNK(status.st_mode)) {
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(name.constData(), target.data(), target.size());
        // A failed readlink returns -1, which leaves the target empty.
        target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        snapshot.contents = target;
    } else if (S_ISREG(status.st_mode)) {
        // Read as the test's own user, whatever the file's permission bits say.
        const mode_t permissions = status.st_mode & 07777;
        ::chmod(name.constData(), permissions | S_IRUSR);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            snapshot.contents = file.readAll().toStdString();
        ::chmod(name.constData(), permissions);
        // Changing the permission bits changes only the inode's change time, not its
        // modification time, which is what is compared.
    }
    return snapshot;
}

void PrintTo(const FileSnapshot& snapshot, std::ostream* out) {
    if (!snapshot.exists) {
        *out << "nothing";
        return;
    }
    *out << "mode " << std::oct << snapshot.mode << std::dec << ", inode " << snapshot.inode
         << ", modified " << snapshot.mtimeNs << " ns, " << snapshot.contents.size() << " bytes";
}

std::string differences(const FileSnapshot& before, const FileSnapshot& after) {
    std::string text;
    // A path that appeared or vanished is reported alone. Otherwise each differing field adds a
    // clause ending in "; ", so several changes are listed together.
    if (before.exists != after.exists)
        return after.exists ? "it was made" : "it was removed";
    if (before.mode != after.mode)
        text += "its type or permissions changed; ";
    if (before.inode != after.inode)
        text += "it was replaced (another inode); ";
    if (before.mtimeNs != after.mtimeNs)
        text += "it was written (another modification time); ";
    if (before.contents != after.contents)
        text += "its contents changed (" + std::to_string(before.contents.size()) + " bytes, now " +
                std::to_string(after.contents.size()) + "); ";
    return text.empty() ? "nothing" : text;
}

} // namespace nuvra::test
