#include "qt_settings_store.h"

#include "core/utf8.h"
#include "platform/services/platform_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvra::qt {

namespace {

using SettingsMap = QMap<QString, QVariant>;

// Long enough for another program's QSettings to finish saving; a lock left by a program that
// died is taken over at once.
constexpr int LockTimeoutMs = 5000;

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const char* doing, const QString& path, const QString& reason) {
    throw PlatformError(QStringLiteral("cannot %1 the settings file %2: %3")
                            .arg(QLatin1String(doing), nativePath(path), reason)
                            .toStdString());
}

QString settingKey(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

// An unquoted value with commas in it reads back as a list; give its text as it stands in the
// file, so that the caller can judge it rather than see an empty text.
std::string textOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

SettingsMap readAll(const QSettings& settings) {
    SettingsMap values;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys)
        values.insert(key, settings.value(key));
    return values;
}

// Why no file can be created in folder, in the system's words when it gives them.
QString creationFailureReason(const QString& folder) {
    QTemporaryFile trial(folder + QStringLiteral("/.nuvra-trial-XXXXXX"));
    if (!trial.open())
        return QStringLiteral("cannot create a file in the folder %1: %2")
            .arg(nativePath(folder), trial.errorString());
    return QStringLiteral("cannot create a file in the folder %1").arg(nativePath(folder));
}

// The folders it makes are the user's alone: the file in them may hold the desktop's leave to
// type keys.
void makeFolderFor(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    QFileInfo existing(folder);
    while (!existing.exists() && !existing.isRoot())
        existing.setFile(existing.absolutePath());
    if (QDir().mkpath(folder)) {
        for (QString made = folder; made != existing.filePath() && made.size() > 1;
             made = QFileInfo(made).absolutePath())
            ::chmod(QFile::encodeName(made).constData(), S_IRWXU);
        return;
    }
    if (!existing.isDir())
        fail("save", path,
             QStringLiteral("%1 is a file, not a folder").arg(nativePath(existing.filePath())));
    fail("save", path, creationFailureReason(existing.filePath()));
}

void lockFor(QLockFile& lock, const QString& path) {
    if (lock.tryLock(LockTimeoutMs))
        return;
    if (lock.error() == QLockFile::LockFailedError)
        fail("save", path,
             QStringLiteral("another program keeps its lock file %1 and is still saving it")
                 .arg(nativePath(path + QStringLiteral(".lock"))));
    fail("save", path, creationFailureReason(QFileInfo(path).absolutePath()));
}

// The bytes of a file, none when there is no file; false, with the reason, when it cannot be read.
bool readBytes(const QString& path, QByteArray* bytes, QString* error) {
    bytes->clear();
    const QFileInfo info(path);
    // A link to nowhere is not "no settings yet": its target may be on a disk not mounted now,
    // and writing there, or over the link, would put the settings somewhere else.
    if (info.isSymLink() && !info.exists()) {
        *error = QStringLiteral("it is a link to %1, which does not exist")
                     .arg(nativePath(info.symLinkTarget()));
        return false;
    }
    if (!info.exists())
        return true;
    if (info.isDir()) {
        *error = QStringLiteral("it is a folder, not a file");
        return false;
    }
    // A named pipe or a device would hold up the program at start-up, or never end.
    if (!info.isFile()) {
        *error = QStringLiteral("it is not a regular file");
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        *bytes = file.readAll();
    if (file.error() == QFileDevice::NoError)
        return true;
    *error = file.errorString();
    return false;
}

QByteArray settingsBytes(const char* doing, const QString& path) {
    QByteArray bytes;
    QString error;
    if (!readBytes(path, &bytes, &error))
        fail(doing, path, error);
    return bytes;
}

// Why QSettings cannot write the file back without changing what is in it, if it cannot: it
// reads the file as UTF-8 and writes back what it made of it, so a byte that is not UTF-8 would
// come back as U+FFFD and a NUL byte as an escape.
std::optional<QString> notPlainText(const QByteArray& bytes) {
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    int line = 1;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t character = 0;
        const std::size_t length = decodeUtf8(text, pos, character);
        if (length == 0)
            return QStringLiteral("line %1 is not UTF-8 text").arg(line);
        if (character == 0)
            return QStringLiteral("line %1 holds a NUL byte").arg(line);
        if (character == '\n')
            ++line;
        pos += length;
    }
    return std::nullopt;
}

QString formatProblem() {
    return QStringLiteral("it has a line that is neither a [section], a key=value pair nor a "
                          ";comment");
}

// A private folder for the copies QSettings works on. QSettings caches each file it has met, per
// process and by path, trusts the cache while the file's size and time look unchanged, and keeps
// a change it failed to save there for the next access. At a path it has never seen it reads what
// is on disk now, and nothing it keeps can reach the real file. The folder goes where one can be
// made: the temporary folder, else the user's runtime folder, else beside the settings file, so
// that a temporary folder that is missing or full keeps no setting from being read or saved.
class Scratch {
public:
    Scratch(const char* doing, const QString& settingsPath) {
        const QStringList places{QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                 QFileInfo(settingsPath).absolutePath()};
        QStringList failures;
        for (const QString& place : places) {
            // Qt gives no temporary folder at all for a TMPDIR that does not exist.
            if (place.isEmpty())
                continue;
            m_dir.emplace(place + QStringLiteral("/.nuvra-settings-XXXXXX"));
            if (m_dir->isValid())
                return;
            failures << QStringLiteral("%1 (%2)").arg(nativePath(place), m_dir->errorString());
        }
        fail(doing, settingsPath,
             QStringLiteral("cannot create a working folder in %1")
                 .arg(failures.join(QStringLiteral(", nor in "))));
    }

    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    QString folder() const { return m_dir->path(); }

    // Another name for target, so that QSettings reads it afresh.
    QString alias(const char* name, const char* doing, const QString& settingsPath,
                  const QString& target) const {
        const QString link = path(name);
        if (!QFile::link(target, link))
            fail(doing, settingsPath,
                 QStringLiteral("cannot create a working link in %1").arg(nativePath(folder())));
        return link;
    }

private:
    std::optional<QTemporaryDir> m_dir;
};

// Writes all of contents to fd; false, with errno telling why, when the system takes less.
bool writeAll(int fd, const QByteArray& contents) {
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

mode_t privateModeFor(const QString& path, bool* tightened) {
    struct stat existing {};
    *tightened = false;
    if (::stat(QFile::encodeName(path).constData(), &existing) != 0)
        return S_IRUSR | S_IWUSR;
    // Never wider than it was, and never open to others.
    *tightened = (existing.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    return existing.st_mode & S_IRWXU;
}

bool replaceFileAtomically(const QString& path, const QByteArray& contents, QString* error,
                           bool* tightened) {
    bool wasOpen = false;
    const mode_t mode = privateModeFor(path, &wasOpen);
    if (tightened)
        *tightened = wasOpen;
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The new file is the user's alone before anything is written to it.
    if (::fchmod(file.handle(), mode) != 0) {
        const int cause = errno;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(cause));
        return false;
    }
    // QSaveFile::commit() in Qt 6.4 goes on to the rename after a short write or a failed flush,
    // and ignores a failed sync to disk. So the bytes go straight to its new file here, each
    // step checked, before commit() only has the rename left to do. A QSaveFile left
    // uncommitted removes its new file.
    if (!writeAll(file.handle(), contents) || ::fdatasync(file.handle()) != 0) {
        const int cause = errno;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(cause));
        return false;
    }
    if (file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString QtSettingsStore::filePath(const std::string& app) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        throw PlatformError("cannot find the settings file: there is no configuration folder "
                            "(neither XDG_CONFIG_HOME nor HOME is set)");
    const QString name = QString::fromStdString(app);
    return folder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".ini");
}

std::string QtSettingsStore::location(const std::string& app, const std::string& section,
                                      const std::string& key) const {
    const std::string entry = "[" + section + "] " + key;
    try {
        return entry + " in " + nativePath(filePath(app)).toStdString();
    } catch (const PlatformError& e) {
        return entry + " (" + e.what() + ")";
    }
}

std::string QtSettingsStore::readSetting(const std::string& app, const std::string& section,
                                         const std::string& key) {
    const QString path = filePath(app);
    // Reading the file first gives the system's own words for a file that cannot be read.
    if (settingsBytes("read", path).isEmpty())
        return {};
    const Scratch scratch("read", path);
    const QSettings settings(scratch.alias("read.ini", "read", path, path), QSettings::IniFormat);
    const QVariant value = settings.value(settingKey(section, key));
    if (settings.status() == QSettings::FormatError)
        fail("read", path, formatProblem());
    if (settings.status() != QSettings::NoError)
        fail("read", path, QStringLiteral("it could not be read"));
    return textOf(value);
}

void QtSettingsStore::writeSetting(const std::string& app, const std::string& section,
                                   const std::string& key, const std::string& value) {
    const QString path = filePath(app);
    makeFolderFor(path);
    QLockFile lock(path + QStringLiteral(".lock"));
    lockFor(lock, path);

    const QByteArray original = settingsBytes("save", path);
    if (const auto problem = notPlainText(original))
        fail("save", path,
             *problem + QStringLiteral("; it is left as it is so that nothing in it is lost"));
    const Scratch scratch("save", path);
    const QString copy = scratch.path("edit.ini");
    QString error;
    if (!replaceFileAtomically(copy, original, &error))
        fail("save", path, QStringLiteral("cannot copy it to %1: %2").arg(nativePath(copy), error));

    bool prepared = false;
    SettingsMap expected;
    {
        QSettings settings(copy, QSettings::IniFormat);
        // Saving writes back only what QSettings understood: look at every line before changing
        // anything.
        static_cast<void>(settings.allKeys());
        if (settings.status() == QSettings::FormatError)
            fail("save", path,
                 formatProblem() +
                     QStringLiteral("; it is left as it is so that nothing in it is lost"));
        settings.setValue(settingKey(section, key), QString::fromStdString(value));
        settings.sync();
        prepared = settings.status() == QSettings::NoError;
        expected = readAll(settings);
    }
    // The copy went through a bare QSaveFile and may be short: read it back afresh and compare.
    QByteArray contents;
    if (prepared) {
        const QSettings reread(scratch.alias("check.ini", "save", path, copy),
                               QSettings::IniFormat);
        const bool whole = readAll(reread) == expected;
        prepared =
            whole && reread.status() == QSettings::NoError && readBytes(copy, &contents, &error);
    }
    if (!prepared)
        fail("save", path,
             QStringLiteral("the new contents could not be prepared in full in the working "
                            "folder %1 (the disk may be full)")
                 .arg(nativePath(scratch.folder())));

    bool tightened = false;
    if (!replaceFileAtomically(path, contents, &error, &tightened))
        fail("save", path, error);
    if (tightened && m_say && !m_saidTightened) {
        m_saidTightened = true;
        m_say("the settings file " + nativePath(path).toStdString() +
              " could be read by other users; it is now the user's alone (mode 0600)");
    }
}

} // namespace nuvra::qt
