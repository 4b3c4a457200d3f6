/*
 * Tests the Qt settings store and its atomic file replacement against real files in a private
 * XDG_CONFIG_HOME. ConfigHomeGuard gives each test its own configuration folder. The snapshot,
 * inode and mode helpers let a test check three things: a write replaced the file by a rename, it
 * left no stray files, and a failed write changed nothing. FileSizeLimitGuard and
 * ReadOnlyFolderGuard cause write failures, which QtSettingsBinding passes to the shared
 * SettingsStoreContract typed suite along with the exact message each failure must give. The later
 * tests cover file permissions and a missing temporary folder.
 */
#include "platform/qt/qt_settings_store.h"
#include "platform/services/platform_error.h"
#include "settings_store_contract.h"
#include "without_permission_override.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvra {
namespace {

using qt::QtSettingsStore;
using qt::replaceFileAtomically;

// Points XDG_CONFIG_HOME at a new, empty folder of its own while it lives, so that no test can
// touch the user's settings or another test's.
class ConfigHomeGuard {
public:
    // The old value is read in the initializer list, before m_dir exists and before the
    // environment changes. If the temporary folder cannot be made, the constructor throws while
    // the environment is still untouched, so there is nothing for the destructor to restore.
    ConfigHomeGuard()
        : m_hadOld(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
          m_old(qgetenv("XDG_CONFIG_HOME")) {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary configuration folder");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    // Unsets rather than writing back an empty value when the variable was absent, because qgetenv
    // returns an empty array both for an unset variable and for one set to nothing.
    ~ConfigHomeGuard() {
        if (m_hadOld)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ConfigHomeGuard(const ConfigHomeGuard&) = delete;
    ConfigHomeGuard& operator=(const ConfigHomeGuard&) = delete;

    QString path() const { return m_dir.path(); }
    // The tests expect the store, given the name "Vantor", to keep its file in a folder of that
    // name with a file of the same name and the .ini suffix inside it.
    QString settingsFolder() const { return m_dir.path() + "/Vantor"; }
    QString settingsFile() const { return settingsFolder() + "/Vantor.ini"; }

private:
    bool m_hadOld;
    QByteArray m_old;
    // Declared last, so it is constructed after m_hadOld and m_old have saved the environment the
    // guard must restore.
    QTemporaryDir m_dir;
};

// A missing or unreadable file reads as an empty array, so an absent file compares equal to an
// empty one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& contents) {
    // Makes the parent folders first, so a test can put a settings file in place before any store
    // has created the Vantor folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal assertion here only returns from this helper; the calling test carries on, with the
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// Every file under a folder with its contents: what a failed write must leave as it was.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden is included so that a dot-named temporary or lock file left by a write is caught.
    // Folders are recorded with a marker, so an added or removed empty folder also changes the
    // map.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, it.fileInfo().isFile() ? readFile(path) : QByteArray("<folder>"));
    }
    return files;
}

// Returns 0 when stat fails. A rename leaves the path on a new inode, while a rewrite in place
// keeps the same one.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// What a person opening the file finds: the key in the section's group, the text quoted where
// QSettings must keep its blanks.
TEST(QtSettingsStoreTest, AValueLandsInItsSectionsGroupOfTheSettingsFile) {
    ConfigHomeGuard home;
    // The value has a leading blank, which is what forces the quotes in the expected file text.
    QtSettingsStore().writeSetting("Vantor", "Hands", "Hcolor", " 7");
    EXPECT_TRUE(QFileInfo(home.settingsFile()).isFile());
    // An exact byte comparison, so no other key, section or blank line may be written.
    EXPECT_EQ(readFile(home.settingsFile()), "[Hands]\nHcolor=\" 7\"\n");
}

TEST(QtSettingsStoreTest, ReadsHandWrittenFiles) {
    struct Case {
        const char* name;
        const char* contents;
        std::string expected;
    };
    const Case cases[] = {
        {"unquoted number", "[Hands]\nHcolor=5\n", "5"},
        {"quoted blank", "[Hands]\nHcolor=\" 7\"\n", " 7"},
        {"blanks around the equals sign", "[Hands]\nHcolor = -3\n", "-3"},
        {"commas", "[Hands]\nHcolor=1,2\n", "1,2"},
        {"comment and another section", "; colors\n[Other]\nHcolor=9\n[Hands]\nHcolor=4\n", "4"},
        {"key only in another section", "[Other]\nHcolor=9\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new guard and so a new folder, so no case sees the file of an earlier
        // one.
        ConfigHomeGuard home;
        writeFile(home.settingsFile(), c.contents);
        EXPECT_EQ(QtSettingsStore().readSetting("Vantor", "Hands", "Hcolor"), c.expected);
    }
}

TEST(QtSettingsStoreTest, WritingKeepsTheOtherKeysAndReplacesTheFileWhole) {
    ConfigHomeGuard home;
    writeFile(home.settingsFile(), "[Window]\nLeft=10\n[Hands]\nMcolor=\" 2\"\nHcolor=1\n");
    // Taken before the write, so the comparison below can tell a rename from a rewrite in place.
    const ino_t before = inodeOf(home.settingsFile());

    QtSettingsStore store;
    store.writeSetting("Vantor", "Hands", "Hcolor", " 7");

    // A new file renamed over the old one, never the old one rewritten in place.
    EXPECT_NE(inodeOf(home.settingsFile()), before);
    EXPECT_EQ(store.readSetting("Vantor", "Hands", "Hcolor"), " 7");
    // The untouched key still has its leading blank, and the other section is still there: the
    // file is rewritten as a whole, but from all of its old contents.
    EXPECT_EQ(store.readSetting("Vantor", "Hands", "Mcolor"), " 2");
    EXPECT_EQ(store.readSetting("Vantor", "Window", "Left"), "10");
    EXPECT_EQ(QDir(home.settingsFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Vantor.ini"})
        << "no lock or temporary file may be left behind";
}

// The third line is neither a section header nor a key=value pair. Reading must throw, naming the
// file and the cause. Writing must throw too and leave the bytes as they were, so a file the store
// cannot parse is never replaced by one that holds only the new key.
TEST(QtSettingsStoreTest, AnUnparsableFileIsReportedAndNotOverwritten) {
    ConfigHomeGuard home;
    const QByteArray contents = "[Hands]\nHcolor=5\nthis is not a setting\n";
    writeFile(home.settingsFile(), contents);
    QtSettingsStore store;

    try {
        store.readSetting("Vantor", "Hands", "Hcolor");
        // ADD_FAILURE is not fatal, so the write and content checks below still run when reading
        // failed to throw.
        ADD_FAILURE() << "reading did not throw";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find(home.settingsFile().toStdString()), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("neither a [section]"), std::string::npos) << e.what();
    }
    EXPECT_THROW(store.writeSetting("Vantor", "Hands", "Hcolor", " 7"), PlatformError);
    EXPECT_EQ(readFile(home.settingsFile()), contents);
}

using test::runWithoutOverridingPermissions;

// Lowers the largest file this process may write, so that a write stops part way as on a full
// disk; SIGXFSZ is ignored meanwhile so that the write fails instead of the process.
class FileSizeLimitGuard {
public:
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
    // soft limit back without privilege.
    explicit FileSizeLimitGuard(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, whose default action ends the process. With
        // it ignored, the write returns EFBIG instead. The previous handler is kept for the
        // destructor.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimitGuard() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimitGuard(const FileSizeLimitGuard&) = delete;
    FileSizeLimitGuard& operator=(const FileSizeLimitGuard&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

// Makes a folder read-only while it lives, and writable again for the clean-up.
class ReadOnlyFolderGuard {
public:
    // 0555 removes write permission for everyone, so an ordinary process cannot create or rename
    // files inside the folder.
    explicit ReadOnlyFolderGuard(const QString& path) : m_path(QFile::encodeName(path)) {
        ::chmod(m_path.constData(), 0555);
    }
    // Sets 0755 rather than the folder's earlier mode; what matters is that the owner can write
    // again, so the temporary folder can be removed.
    ~ReadOnlyFolderGuard() { ::chmod(m_path.constData(), 0755); }
    ReadOnlyFolderGuard(const ReadOnlyFolderGuard&) = delete;
    ReadOnlyFolderGuard& operator=(const ReadOnlyFolderGuard&) = delete;

private:
    QByteArray m_path;
};

TEST(ReplaceFileAtomicallyTest, AShortWriteLeavesTheOldFileAndNothingElse) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Vantor.ini");
    writeFile(path, "[Hands]\nHcolor=\" 7\"\n");
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    QString error;
    bool replaced = true;
    {
        // The limit lives only in this block, so it is lifted again before the snapshot and the
        // second write. The new contents are 4000 bytes against a 1024-byte limit, so the write
        // stops part way.
        const FileSizeLimitGuard limit(1024);
        replaced = replaceFileAtomically(path, QByteArray(4000, '7'), &error);
    }
    EXPECT_FALSE(replaced);
    // The system's message text for EFBIG.
    EXPECT_EQ(error, "File too large");
    // An equal snapshot means the old file still has its bytes and the partly written temporary
    // file is gone.
    EXPECT_EQ(snapshot(folder.path()), before);

    const ino_t oldInode = inodeOf(path);
    // A second write after the failure must work, which shows the failed attempt left nothing in
    // the way.
    ASSERT_TRUE(replaceFileAtomically(path, "[Hands]\nHcolor=-3\n", &error)) << error.toStdString();
    EXPECT_EQ(readFile(path), "[Hands]\nHcolor=-3\n");
    EXPECT_NE(inodeOf(path), oldInode) << "replaced by a rename, not rewritten in place";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vantor.ini"});
}

// Tries a real file rather than reading permission bits, because a process allowed to override
// permissions can still create files in a 0555 folder. The probe is removed again, so it does not
// change the folder's snapshot.
bool canCreateFileIn(const QString& folder) {
    QFile probe(folder + "/probe");
    const bool created = probe.open(QIODevice::WriteOnly);
    if (created)
        probe.remove();
    return created;
}

// The INI file in a configuration folder of the test's own.
class QtSettingsBinding : public testing::Test {
public:
    using Failure = test::StagedFailure<QtSettingsBinding>;
    using Runner = std::function<bool(QtSettingsBinding&, const std::function<void()>&)>;

    std::unique_ptr<SettingsStore> newStore() const { return std::make_unique<QtSettingsStore>(); }
    // Succeeds only while the settings folder does not exist at all, so even an empty folder left
    // by a store counts as something held.
    testing::AssertionResult holdsNothing() const {
        if (!QFileInfo::exists(home().settingsFolder()))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << home().settingsFolder().toStdString() << " exists";
    }
    std::string place() const { return home().settingsFile().toStdString(); }

    // Each entry pairs a name, a step that sets up the failure and returns the exact message
    // expected, and a runner that makes the call.
    static std::vector<Failure> readFailures() {
        return {{"SettingsFileIsAFolder",
                 [](QtSettingsBinding& binding) {
                     const QString file = binding.home().settingsFile();
                     // The && keeps mkpath from running when the file could not be removed; a
                     // folder is then made at the file's own path.
                     EXPECT_TRUE(QFile::remove(file) && QDir().mkpath(file));
                     return "cannot read the settings file " + file.toStdString() +
                            ": it is a folder, not a file";
                 },
                 test::callAsItIs<QtSettingsBinding>}};
    }

    // Each runner is wrapped by leavingTheFolderAsItWas, so every failed write is also checked for
    // leaving the configuration folder as it was.
    static std::vector<Failure> writeFailures() {
        return {
            {"ReadOnlyFolder",
             [](QtSettingsBinding& binding) {
                 return binding.saveError("cannot create a file in the folder " +
                                          binding.home().settingsFolder().toStdString() + ": ");
             },
             leavingTheFolderAsItWas(
                 [](QtSettingsBinding& binding, const std::function<void()>& write) {
                     const QString folder = binding.home().settingsFolder();
                     // The guard lives until the lambda returns, so the folder is writable again
                     // before the wrapper takes its second snapshot.
                     const ReadOnlyFolderGuard readOnly(folder);
                     bool writable = false;
                     runWithoutOverridingPermissions([&] {
                         writable = canCreateFileIn(folder);
                         if (!writable)
                             write();
                     });
                     // When the probe could still create a file, the write is never attempted and
                     // false is returned, which the wrapper passes on without comparing snapshots.
                     return !writable;
                 })},
            {"SettingsFolderIsAFile",
             [](QtSettingsBinding& binding) {
                 const QString folder = binding.home().settingsFolder();
                 // The whole folder is deleted and a plain file is put at its path, so the store
                 // cannot create its folder there.
                 QDir(folder).removeRecursively();
                 writeFile(folder, "not a folder\n");
                 return binding.saveError(folder.toStdString() + " is a file, not a folder");
             },
             leavingTheFolderAsItWas(test::callAsItIs<QtSettingsBinding>)},
            {"WriteCutShort",
             [](QtSettingsBinding& binding) {
                 return binding.saveError("the new contents could not be prepared in full");
             },
             leavingTheFolderAsItWas([](QtSettingsBinding&, const std::function<void()>& write) {
                 const FileSizeLimitGuard limit(1024);
                 write();
                 return true;
             })},
        };
    }

    // A new, empty configuration folder in place of the one in use.
    void emptyPlace() { m_home.emplace(); }
    const ConfigHomeGuard& home() const { return *m_home; }

private:
    // Every write failure message starts with the settings file's path and ends with its cause.
    std::string saveError(const std::string& cause) const {
        return "cannot save the settings file " + home().settingsFile().toStdString() + ": " +
               cause;
    }

    // A failed write leaves every file of the configuration folder as it was, not only the value.
    static Runner leavingTheFolderAsItWas(Runner run) {
        return [run](QtSettingsBinding& binding, const std::function<void()>& write) {
            // Snapshots the whole configuration home, not just the settings folder, so a file left
            // beside that folder is caught too.
            const QMap<QString, QByteArray> before = snapshot(binding.home().path());
            const bool ran = run(binding, write);
            if (ran) {
                EXPECT_EQ(snapshot(binding.home().path()), before)
                    << "the failed write changed the folder";
            }
            return ran;
        };
    }

    // Built in place, so each fixture starts with a folder of its own. emptyPlace's emplace first
    // destroys the current guard, which restores the environment and removes the old folder, then
    // sets up a new one.
    std::optional<ConfigHomeGuard> m_home{std::in_place};
};

} // namespace

namespace test {
// Runs every test of the shared SettingsStoreContract suite against QtSettingsBinding, under the
// prefix QtSettingsStore.
INSTANTIATE_TYPED_TEST_SUITE_P(QtSettingsStore, SettingsStoreContract, QtSettingsBinding);
} // namespace test
} // namespace nuvra

namespace nuvra {
namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    stat(QFile::encodeName(path).constData(), &info);
    // The 07777 mask keeps the permission bits and the setuid, setgid and sticky bits, and drops
    // the file type bits.
    return info.st_mode & 07777;
}

// Sets an environment variable, or unsets it with nothing, while it lives.
class EnvGuard {
public:
    // An empty optional unsets the variable, which is different from setting it to an empty value.
    EnvGuard(const char* name, std::optional<QByteArray> value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Kept only as a pointer, so the name must outlive the guard; the tests pass string literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The file may hold the desktop's leave to type keys: it and the folders made for it are the
// user's alone, and a file others could read is made private at the next write, said once.
TEST(QtSettingsStoreTest, TheFolderAndTheFileAreTheUsersAlone) {
    // With umask 022, new files would be readable by group and others by default. The 0700 and
    // 0600 checks therefore show that the store narrows the modes itself. The old mask is restored
    // after the block, once the store and the guard are gone.
    const mode_t oldMask = umask(022);
    {
        ConfigHomeGuard home;
        std::vector<std::string> said;
        QtSettingsStore store([&](const std::string& line) { said.push_back(line); });
        store.writeSetting("Vantor", "Portal", "RestoreToken", "secret");
        EXPECT_EQ(modeOf(home.settingsFolder()), 0700u);
        EXPECT_EQ(modeOf(home.settingsFile()), 0600u);
        EXPECT_TRUE(said.empty());

        // Widens the file to 0644, the case the store must narrow and report.
        QFile::setPermissions(home.settingsFile(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadOther);
        store.writeSetting("Vantor", "Hands", "Hcolor", " 7");
        EXPECT_EQ(modeOf(home.settingsFile()), 0600u);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("could be read by other users"), std::string::npos) << said[0];
        QFile::setPermissions(home.settingsFile(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadOther);
        // The file is widened again; it is narrowed again, but the notice is not repeated.
        store.writeSetting("Vantor", "Hands", "Hcolor", " 8");
        EXPECT_EQ(modeOf(home.settingsFile()), 0600u);
        EXPECT_EQ(said.size(), 1u) << "said twice";

        // Never wider than it was.
        QFile::setPermissions(home.settingsFile(), QFile::ReadOwner);
        store.writeSetting("Vantor", "Hands", "Hcolor", " 9");
        EXPECT_EQ(modeOf(home.settingsFile()), 0400u);
        EXPECT_EQ(store.readSetting("Vantor", "Hands", "Hcolor"), " 9");
    }
    umask(oldMask);
}

// A temporary folder that is missing or no folder at all keeps nothing from being read or saved.
TEST(QtSettingsStoreTest, ReadsAndSavesWithoutATemporaryFolder) {
    // Four runs: TMPDIR is either a path that does not exist or one that names something other
    // than a folder, and XDG_RUNTIME_DIR is either set to a real folder or unset.
    for (const char* tmpdir : {"/nonexistent/tmp", "/etc/hostname"}) {
        for (const bool runtime : {true, false}) {
            SCOPED_TRACE(std::string(tmpdir) + (runtime ? ", a runtime folder" : ", none"));
            ConfigHomeGuard home;
            writeFile(home.settingsFile(), "[Hands]\nHcolor=\" 4\"\n");
            // Created before TMPDIR is changed, so this temporary folder itself still lands
            // somewhere real.
            QTemporaryDir runtimeDir;
            const EnvGuard tmp("TMPDIR", QByteArray(tmpdir));
            const EnvGuard run("XDG_RUNTIME_DIR",
                               runtime ? std::optional(QFile::encodeName(runtimeDir.path()))
                                       : std::nullopt);
            QtSettingsStore store;
            EXPECT_EQ(store.readSetting("Vantor", "Hands", "Hcolor"), " 4");
            store.writeSetting("Vantor", "Shutdown", "Action", "reboot");
            EXPECT_EQ(store.readSetting("Vantor", "Shutdown", "Action"), "reboot");
            // Checks every entry, hidden ones too, so a temporary file or folder made beside the
            // settings file would fail the test.
            EXPECT_EQ(QDir(home.settingsFolder())
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"Vantor.ini"})
                << "nothing may be left behind";
        }
    }
}

} // namespace
} // namespace nuvra
