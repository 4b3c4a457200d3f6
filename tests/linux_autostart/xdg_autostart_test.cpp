/*
 * Tests the writing, reading and removal of the login-start desktop entry, and the choice of how
 * its Exec line names the program. Each test first builds an AutostartHome, which points
 * XDG_CONFIG_HOME and PATH into a temporary folder, and only then builds an XdgAutostart, so the
 * entry path resolves inside that folder. Small helpers read and write files, take permission bits
 * and list folders, and the tests compare what is on disk with the expected text. Other cases take
 * permissions away, or give a path with a newline, and check each error message word for word,
 * along with the rule that a failed call leaves the entry as it was.
 */
#include "platform/linux/xdg_autostart.h"
#include "platform/services/platform_error.h"
#include "scoped_env.h"
#include "without_permission_override.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace nuvra {
namespace {

using test::runWithoutOverridingPermissions;
using test::ScopedEnv;

// A configuration folder of the test's own, not made yet, and a PATH of one empty folder, for
// the lifetime of the guard; the user's own are never reached.
class AutostartHome {
public:
    // m_dir is declared before m_config and m_path, so it is built first and dir() already has a
    // real temporary folder when the two guards are made. Reordering the fields would break this.
    // The config folder is left unmade so enable() has to create it; bin is made empty so PATH
    // names a real folder that holds no program.
    AutostartHome()
        : m_config("XDG_CONFIG_HOME", dir("config").c_str()), m_path("PATH", dir("bin").c_str()) {
        QDir().mkpath(QString::fromStdString(dir("bin")));
    }
    // Gives the path of a name inside the temporary folder without creating anything there.
    std::string dir(const char* name) const { return m_dir.filePath(name).toStdString(); }
    std::string configFolder() const { return dir("config"); }
    std::string autostartFolder() const { return configFolder() + "/autostart"; }
    std::string entry() const { return autostartFolder() + "/nuvra.desktop"; }

private:
    QTemporaryDir m_dir;
    ScopedEnv m_config;
    ScopedEnv m_path;
};

std::string readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<none>";
}

// Makes the missing parent folders first. An ASSERT here returns only from this helper, which is
// why callers that must stop wrap their setup in ASSERT_NO_FATAL_FAILURE.
void writeFile(const std::string& path, const std::string& contents) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    file.write(contents.data(), static_cast<qint64>(contents.size()));
}

// Masking with 07777 keeps the permission and special bits and drops the file type. A folder whose
// st_mode is 040700 gives 0700. A path that cannot be stat'ed gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Hidden entries are listed too, so a dot-file left behind by the write-and-rename would show up
// in the comparison.
QStringList filesIn(const std::string& folder) {
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The expected entry for the program "/opt/my apps/nuvra". The path holds a space, and in this
// entry it sits in double quotes on the Exec line.
const std::string OurEntry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Nuvra\n"
                             "Exec=\"/opt/my apps/nuvra\" --autostart\n"
                             "Icon=nuvra\n"
                             "X-GNOME-Autostart-enabled=true\n";

// The folders that were missing are made the user's alone; the entry is the whole text, put in
// place by a rename that leaves nothing else behind; disabling removes it and only it.
TEST(XdgAutostart, TheEntryIsWrittenWholeAndRemoved) {
    AutostartHome home;
    XdgAutostart loginStart("/opt/my apps/nuvra");
    EXPECT_EQ(XdgAutostart::entryPath(), home.entry());
    EXPECT_FALSE(loginStart.enabled());

    loginStart.enable();
    EXPECT_EQ(readFile(home.entry()), OurEntry);
    // Both folders were missing before enable(), so these modes are the ones enable() gave them.
    EXPECT_EQ(modeOf(home.configFolder()), 0700u);
    EXPECT_EQ(modeOf(home.autostartFolder()), 0700u);
    EXPECT_EQ(filesIn(home.autostartFolder()), QStringList{"nuvra.desktop"});
    EXPECT_TRUE(loginStart.enabled());
    // A second enable() on an existing entry must leave exactly the same text.
    loginStart.enable();
    EXPECT_EQ(readFile(home.entry()), OurEntry);

    // A neighbour entry, so that the check after disable() shows only our file was removed.
    writeFile(home.autostartFolder() + "/other.desktop", "[Desktop Entry]\nExec=other\n");
    loginStart.disable();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home.entry())));
    EXPECT_EQ(filesIn(home.autostartFolder()), QStringList{"other.desktop"});
    EXPECT_FALSE(loginStart.enabled());
    EXPECT_NO_THROW(loginStart.disable()) << "nothing to remove is not an error";
}

// A desktop's settings switch an entry off by marking it; the mark is read, and enabling writes
// the entry anew. Whatever else is there under that name is not an entry the session starts.
TEST(XdgAutostart, WhatIsThereIsReadAsTheSessionReadsIt) {
    // Each case puts something at the entry path and gives the enabled() answer expected for it.
    struct Case {
        const char* name;
        std::function<void(const std::string& entry)> put;
        bool enabled;
    };
    const Case cases[] = {
        {"ours", [](const std::string& e) { writeFile(e, OurEntry); }, true},
        {"hidden by the desktop's settings",
         [](const std::string& e) { writeFile(e, OurEntry + "Hidden=true\n"); }, false},
        {"switched off for GNOME",
         [](const std::string& e) {
             writeFile(e, "[Desktop Entry]\nExec=nuvra\nX-GNOME-Autostart-enabled=false\n");
         },
         false},
        {"not a desktop entry", [](const std::string& e) { writeFile(e, "nuvra --autostart\n"); },
         false},
        {"a folder", [](const std::string& e) { QDir().mkpath(QString::fromStdString(e)); }, false},
        {"a pipe",
         [](const std::string& e) {
             QDir().mkpath(QFileInfo(QString::fromStdString(e)).absolutePath());
             ASSERT_EQ(::mkfifo(e.c_str(), 0600), 0);
         },
         false},
        {"a link to nothing",
         [](const std::string& e) {
             QDir().mkpath(QFileInfo(QString::fromStdString(e)).absolutePath());
             ASSERT_TRUE(QFile::link("/nonexistent/nuvra.desktop", QString::fromStdString(e)));
         },
         false},
        {"the autostart folder a file",
         [](const std::string& e) {
             // A plain file takes the place of the autostart folder itself, so the entry path runs
             // through a non-folder.
             writeFile(QFileInfo(QString::fromStdString(e)).absolutePath().toStdString(), "x");
         },
         false},
    };
    // A fresh AutostartHome for each case, so nothing one case made is seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutostartHome home;
        c.put(home.entry());
        XdgAutostart loginStart("/opt/my apps/nuvra");
        EXPECT_EQ(loginStart.enabled(), c.enabled);
    }

    // An entry marked Hidden=true reads as disabled, yet enable() replaces it with the plain text.
    AutostartHome home;
    writeFile(home.entry(), OurEntry + "Hidden=true\n");
    XdgAutostart loginStart("/opt/my apps/nuvra");
    loginStart.enable();
    EXPECT_EQ(readFile(home.entry()), OurEntry);
    EXPECT_TRUE(loginStart.enabled());
}

// The installed program is started by its name, as the package's menu entry starts it; any
// other is started by its full path.
TEST(XdgAutostart, TheProgramIsNamedWhenTheSessionsPathFindsItFirst) {
    AutostartHome home;
    // Four places for the program: an executable, a second executable of the same name, one
    // without the execute bit, and a symlink to the first.
    const std::string program = home.dir("installed/nuvra");
    writeFile(program, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const std::string other = home.dir("other/nuvra");
    writeFile(other, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(other.c_str(), 0755), 0);
    const std::string notExecutable = home.dir("plain/nuvra");
    writeFile(notExecutable, "#!/bin/sh\n");
    const std::string linked = home.dir("linked");
    QDir().mkpath(QString::fromStdString(linked));
    ASSERT_TRUE(
        QFile::link(QString::fromStdString(program), QString::fromStdString(linked + "/nuvra")));

    struct Case {
        std::string path;
        std::string named;
    };
    // Each case pairs a PATH with the expected Exec name. The empty bin, the non-executable plain
    // and the empty element between "::" are passed over before installed, which still gives
    // "nuvra". When other comes first, the name would start a different file, so the full path is
    // used. An empty PATH also gives the full path.
    const Case cases[] = {
        {home.dir("installed"), "nuvra"},
        {home.dir("linked"), "nuvra"},
        {home.dir("bin") + ":" + home.dir("plain") + "::" + home.dir("installed"), "nuvra"},
        {home.dir("other") + ":" + home.dir("installed"), program},
        {home.dir("bin"), program},
        {"", program},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ScopedEnv path("PATH", c.path.c_str());
        EXPECT_EQ(programForSession(program), c.named);
    }
    // A relative folder is the program's working folder, not the session's.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(home.dir("installed"))));
    const ScopedEnv path("PATH", ".");
    EXPECT_EQ(programForSession(program), program);

    const ScopedEnv installed("PATH", home.dir("installed").c_str());
    // With PATH holding only installed, the entry carries the bare name without quotes.
    XdgAutostart(program).enable();
    EXPECT_NE(readFile(home.entry()).find("\nExec=nuvra --autostart\n"), std::string::npos)
        << readFile(home.entry());
}

// Folders and files it may not read or write: each call fails naming the file or folder and the
// system's reason, and leaves what is there as it was.
std::string denied(const std::string& whatOf, const std::string& path) {
    // The expected Italian message, with the system's text for EACCES in parentheses.
    return "impossibile " + whatOf + " " + path + " (Permission denied)";
}

TEST(XdgAutostart, WhatCannotBeReadOrWrittenIsAnErrorSayingWhy) {
    // What each call says, when it fails.
    struct Errors {
        // An empty optional means that call is expected to succeed.
        std::optional<std::string> enabled, enable, disable;
    };
    struct Case {
        const char* name;
        std::function<void(const AutostartHome&)> prepare;
        std::function<Errors(const AutostartHome&)> errors;
    };
    const Case cases[] = {
        {"an autostart folder it may not enter",
         [](const AutostartHome& h) {
             writeFile(h.entry(), OurEntry);
             ASSERT_EQ(::chmod(h.autostartFolder().c_str(), 0), 0);
         },
         [](const AutostartHome& h) {
             return Errors{denied("leggere il file", h.entry()),
                           denied("scrivere il file", h.entry()),
                           denied("eliminare il file", h.entry())};
         }},
        {"an autostart folder it may not write in",
         [](const AutostartHome& h) {
             writeFile(h.entry(), OurEntry + "Hidden=true\n");
             ASSERT_EQ(::chmod(h.autostartFolder().c_str(), 0555), 0);
         },
         [](const AutostartHome& h) {
             return Errors{std::nullopt, denied("scrivere il file", h.entry()),
                           denied("eliminare il file", h.entry())};
         }},
        {"an entry it may not read",
         [](const AutostartHome& h) {
             writeFile(h.entry(), OurEntry);
             ASSERT_EQ(::chmod(h.entry().c_str(), 0), 0);
         },
         [](const AutostartHome& h) {
             return Errors{denied("leggere il file", h.entry()), std::nullopt, std::nullopt};
         }},
        {"a configuration folder it may not write in",
         [](const AutostartHome& h) {
             QDir().mkpath(QString::fromStdString(h.configFolder()));
             ASSERT_EQ(::chmod(h.configFolder().c_str(), 0555), 0);
         },
         [](const AutostartHome& h) {
             return Errors{std::nullopt, denied("creare la cartella", h.autostartFolder()),
                           std::nullopt};
         }},
        {"a file where the autostart folder goes",
         [](const AutostartHome& h) { writeFile(h.autostartFolder(), "not a folder\n"); },
         [](const AutostartHome& h) {
             return Errors{std::nullopt,
                           "impossibile creare la cartella " + h.autostartFolder() + " (" +
                               h.autostartFolder() + " è un file, non una cartella)",
                           std::nullopt};
         }},
    };
    struct Call {
        const char* name;
        std::function<void(XdgAutostart&)> run;
        // Picks the field of Errors that holds this call's expected error.
        std::optional<std::string> Errors::*error;
    };
    const Call calls[] = {
        {"enabled", [](XdgAutostart& l) { static_cast<void>(l.enabled()); }, &Errors::enabled},
        {"enable", [](XdgAutostart& l) { l.enable(); }, &Errors::enable},
        {"disable", [](XdgAutostart& l) { l.disable(); }, &Errors::disable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Call& call : calls) {
            SCOPED_TRACE(call.name);
            // Every pairing of case and call gets its own home, so a call never sees what an
            // earlier call changed.
            AutostartHome home;
            ASSERT_NO_FATAL_FAILURE(c.prepare(home));
            // Taken before the call, so a failed call can be shown to have left the entry as it
            // was.
            const std::string before = readFile(home.entry());
            // The errors are built from this home, because the expected messages contain its
            // paths.
            const std::optional<std::string> expected = c.errors(home).*call.error;
            std::optional<std::string> error;
            // The XdgAutostart is built inside the wrapper too, so that building it is covered as
            // well as the call.
            runWithoutOverridingPermissions([&] {
                XdgAutostart loginStart("/opt/my apps/nuvra");
                try {
                    call.run(loginStart);
                } catch (const PlatformError& e) {
                    error = e.what();
                }
            });
            EXPECT_EQ(error, expected);
            if (expected) {
                EXPECT_EQ(readFile(home.entry()), before) << "a failed call changed the entry";
            }
            // So that the clean-up may enter and remove everything.
            ::chmod(home.configFolder().c_str(), 0700);
            ::chmod(home.autostartFolder().c_str(), 0700);
        }
    }
}

// A path no Exec line can carry is refused before anything is written.
TEST(XdgAutostart, AProgramPathNoEntryCanHoldIsRefused) {
    AutostartHome home;
    // The newline makes the path impossible to hold on one Exec line. The expected message shows
    // it as a space.
    XdgAutostart loginStart("/opt/two\nlines/nuvra");
    try {
        loginStart.enable();
        ADD_FAILURE() << "enable() did not throw";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "il percorso del programma /opt/two lines/nuvra ha caratteri che una voce di "
                  "avvio automatico non può contenere");
    }
    // The refusal comes before any folder is made, so even the config folder must still be
    // missing.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home.configFolder())));
}

} // namespace
} // namespace nuvra
