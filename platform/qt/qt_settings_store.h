#pragma once

// Per-user settings in an INI file read and written by QSettings, for Linux and other POSIX
// systems that follow the XDG base directories.
//
// The settings of application "App" live in $XDG_CONFIG_HOME/App/App.ini (~/.config/App/App.ini
// when the variable is unset): the file QSettings(QSettings::IniFormat, QSettings::UserScope,
// "App", "App") uses, the organisation/application layout Qt programs share. The folder is looked
// up again on every call, because QSettings itself fixes it at its first use in a process. A
// section is an INI group, a key an INI key; values are texts and read back exactly as written,
// blanks included (QSettings quotes them). Other keys and sections are kept; comments and the
// layout of hand-edited lines are not, since QSettings writes the file anew.
//
// The folders it makes are 0700 and the file 0600: it may hold the desktop's leave to type keys.
// An existing file keeps its owner's bits and loses any for others, said once.
//
// Every write is saved at once, under the lock file QSettings itself uses (App.ini.lock), and
// replaces the file in one step, so a crash, a power loss or a full disk leaves the old or the new
// contents, never a mix. QSettings alone does not promise that on Qt 6.4: it saves through
// QSaveFile, whose commit() renames a partly written file into place when the disk fills up. So
// QSettings edits a private copy, the copy is read back to check it is whole, and
// replaceFileAtomically() puts it in place. The copies live in a private working folder: the
// temporary folder, else the user's runtime folder, else beside the file. Working through copies at
// paths it has never seen also keeps QSettings' per-process cache of files out of the way: every
// call reads what is on disk now, and a failed write leaves nothing pending behind.
//
// Errors name the file and the cause: a folder that cannot be created or written, a file that
// cannot be read, a link to nothing, a folder, pipe or device in the file's place, a line
// QSettings cannot parse, a byte that is not UTF-8 text or a NUL byte (such a file is reported
// and left as it is, so that nothing in it is lost; the last two are still read). Not supported:
// the system-wide settings, the Windows registry, and values other programs stored as Qt types
// ("@Variant(...)"), which read as empty texts.

#include "platform/services/settings_store.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

namespace nuvra::qt {

class QtSettingsStore : public SettingsStore {
public:
    // `say` hears, once, that a file others could read was made the user's alone.
    explicit QtSettingsStore(std::function<void(const std::string&)> say = {})
        : m_say(std::move(say)) {}

    // Throws PlatformError naming the file and the cause when it cannot be read.
    std::string readSetting(const std::string& app, const std::string& section,
                            const std::string& key) override;
    // Throws PlatformError naming the file and the cause when it cannot be saved; the file on disk
    // is then as it was.
    void writeSetting(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) override;
    // "[section] key in /full/path/App/App.ini".
    std::string location(const std::string& app, const std::string& section,
                         const std::string& key) const override;

    // The file that holds the settings of app.
    static QString filePath(const std::string& app);

private:
    std::function<void(const std::string&)> m_say;
    bool m_saidTightened = false;
};

// Replaces the file at path with contents in one step: a new file beside it, written and flushed
// to disk, then renamed over it. Unlike a bare QSaveFile on Qt 6.4 it checks every write and the
// flush first, so a short write leaves the old file. The new file is the user's alone: a new one
// 0600, one that replaces another with the other's owner bits and nothing for group or others
// (`tightened` says whether the old one had any). On failure returns false and says why in
// error.
bool replaceFileAtomically(const QString& path, const QByteArray& contents, QString* error,
                           bool* tightened = nullptr);

} // namespace nuvra::qt
