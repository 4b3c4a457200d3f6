// The settings store reading a settings file of any bytes, as a real file in a configuration
// folder of its own: every read gives a text or fails with PlatformError naming the file, the
// same file reads the same twice, and reading changes nothing: not the file's bytes, inode or
// time, and nothing is left behind beside it or in the temporary folder.

#include "fuzz_check.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/services/platform_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

using namespace nuvra;
using nuvra::qt::QtSettingsStore;

namespace {

struct Stamp {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Stamp& other) const {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

Stamp stampOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_ino, status.st_mtim};
}

// Created once: a configuration folder and a temporary folder that only this process uses.
struct Folders {
    QTemporaryDir root;
    QString config;
    QString temporary;
    QString file;

    Folders() {
        config = root.filePath(QStringLiteral("config"));
        temporary = root.filePath(QStringLiteral("tmp"));
        QDir().mkpath(config + QStringLiteral("/Vantor"));
        QDir().mkpath(temporary);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
        setenv("TMPDIR", QFile::encodeName(temporary).constData(), 1);
        file = QtSettingsStore::filePath("Vantor");
        // Never anywhere near the user's own settings.
        if (!file.startsWith(config + QLatin1Char('/')))
            std::abort();
    }
};

// What a read gives: the text, or the error's words.
struct Reading {
    bool failed = false;
    std::string text;
    bool operator==(const Reading&) const = default;
};

Reading readKey(QtSettingsStore& store, const char* section, const char* key,
                const std::string& path, std::string_view input) {
    try {
        return {false, store.readSetting("Vantor", section, key)};
    } catch (const PlatformError& e) {
        const std::string what = e.what();
        fuzz::check(what.find(path) != std::string::npos, "a failed read names the file", input);
        return {true, what};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static Folders folders;
    const std::string_view input = fuzz::asText(data, size);
    {
        QFile file(folders.file);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(input.data(), static_cast<qint64>(size)) != static_cast<qint64>(size))
            std::abort();
    }
    const Stamp before = stampOf(folders.file);
    const std::string path = folders.file.toStdString();

    QtSettingsStore store;
    const Reading first = readKey(store, "Hands", "Hcolor", path, input);
    fuzz::check(readKey(store, "Hands", "Hcolor", path, input) == first,
                "the same file reads the same twice", input);
    readKey(store, "Hands", "Scolor", path, input);
    readKey(store, "Other", "Keep", path, input);

    QFile file(folders.file);
    fuzz::check(file.open(QIODevice::ReadOnly) &&
                    file.readAll() == QByteArray(input.data(), qsizetype(size)),
                "reading leaves the file's bytes as they were", input);
    fuzz::check(stampOf(folders.file) == before, "reading does not write the file again", input);
    fuzz::check(QDir(folders.config + QStringLiteral("/Vantor"))
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .size() == 1,
                "reading leaves nothing beside the file", input);
    fuzz::check(QDir(folders.temporary)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty(),
                "reading leaves nothing in the temporary folder", input);
    return 0;
}
