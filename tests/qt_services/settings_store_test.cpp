#include "platform/platform_error.h"
#include "platform/qt/qt_settings_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace nuvra {
namespace {

// Points XDG_CONFIG_HOME at a new, empty folder of its own while it lives, so that no test can
// touch the user's settings or another test's.
class ConfigHomeGuard {
public:
    ConfigHomeGuard()
        : m_hadOld(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
          m_old(qgetenv("XDG_CONFIG_HOME")) {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary configuration folder");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    ~ConfigHomeGuard() {
        if (m_hadOld)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ConfigHomeGuard(const ConfigHomeGuard&) = delete;
    ConfigHomeGuard& operator=(const ConfigHomeGuard&) = delete;

    QString path() const { return m_dir.path(); }
    QString settingsFolder() const { return m_dir.path() + "/Vantor"; }
    QString settingsFile() const { return settingsFolder() + "/Vantor.ini"; }

private:
    bool m_hadOld;
    QByteArray m_old;
    QTemporaryDir m_dir;
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// Every file under a folder with its contents: what a failed write must leave as it was.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, it.fileInfo().isFile() ? readFile(path) : QByteArray("<folder>"));
    }
    return files;
}

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST(QtSettingsStoreTest, TextsComeBackExactlyInThisRunAndALaterOne) {
    // The color texts, then texts that INI quoting and escaping must carry through too.
    const std::vector<std::string> texts{" 0",    " 7",   " 12",   "-3", "5",    "",          " 7 ",
                                         "\"7\"", "1, 2", "a;b=c", "@x", "é\\n", "two\nlines"};
    ConfigHomeGuard home;
    QtSettingsStore store;
    for (const std::string& text : texts) {
        SCOPED_TRACE("\"" + text + "\"");
        store.writeSetting("Vantor", "Hands", "Hcolor", text);
        EXPECT_EQ(store.readSetting("Vantor", "Hands", "Hcolor"), text);
        EXPECT_EQ(QtSettingsStore().readSetting("Vantor", "Hands", "Hcolor"), text);
    }
    EXPECT_TRUE(QFileInfo(home.settingsFile()).isFile());
    EXPECT_TRUE(readFile(home.settingsFile()).contains("[Hands]"));
}

TEST(QtSettingsStoreTest, AnAbsentKeyOrFileReadsAsEmpty) {
    ConfigHomeGuard home;
    QtSettingsStore store;
    EXPECT_EQ(store.readSetting("Vantor", "Hands", "Hcolor"), "");
    EXPECT_FALSE(QFileInfo::exists(home.settingsFolder())) << "reading must not create anything";

    store.writeSetting("Vantor", "Hands", "Mcolor", " 3");
    EXPECT_EQ(store.readSetting("Vantor", "Hands", "Hcolor"), "");
    EXPECT_EQ(store.readSetting("Vantor", "Other", "Mcolor"), "");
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
        ConfigHomeGuard home;
        writeFile(home.settingsFile(), c.contents);
        EXPECT_EQ(QtSettingsStore().readSetting("Vantor", "Hands", "Hcolor"), c.expected);
    }
}

TEST(QtSettingsStoreTest, WritingKeepsTheOtherKeysAndReplacesTheFileWhole) {
    ConfigHomeGuard home;
    writeFile(home.settingsFile(), "[Window]\nLeft=10\n[Hands]\nMcolor=\" 2\"\nHcolor=1\n");
    const ino_t before = inodeOf(home.settingsFile());

    QtSettingsStore store;
    store.writeSetting("Vantor", "Hands", "Hcolor", " 7");

    // A new file renamed over the old one, never the old one rewritten in place.
    EXPECT_NE(inodeOf(home.settingsFile()), before);
    EXPECT_EQ(store.readSetting("Vantor", "Hands", "Hcolor"), " 7");
    EXPECT_EQ(store.readSetting("Vantor", "Hands", "Mcolor"), " 2");
    EXPECT_EQ(store.readSetting("Vantor", "Window", "Left"), "10");
    EXPECT_EQ(QDir(home.settingsFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Vantor.ini"})
        << "no lock or temporary file may be left behind";
}

TEST(QtSettingsStoreTest, AnUnparsableFileIsReportedAndNotOverwritten) {
    ConfigHomeGuard home;
    const QByteArray contents = "[Hands]\nHcolor=5\nthis is not a setting\n";
    writeFile(home.settingsFile(), contents);
    QtSettingsStore store;

    try {
        store.readSetting("Vantor", "Hands", "Hcolor");
        ADD_FAILURE() << "reading did not throw";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find(home.settingsFile().toStdString()), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("neither a [section]"), std::string::npos) << e.what();
    }
    EXPECT_THROW(store.writeSetting("Vantor", "Hands", "Hcolor", " 7"), PlatformError);
    EXPECT_EQ(readFile(home.settingsFile()), contents);
}

TEST(QtSettingsStoreTest, ASettingsFileThatIsAFolderCannotBeRead) {
    ConfigHomeGuard home;
    ASSERT_TRUE(QDir().mkpath(home.settingsFile()));
    try {
        QtSettingsStore().readSetting("Vantor", "Hands", "Hcolor");
        ADD_FAILURE() << "reading did not throw";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read the settings file " +
                                             home.settingsFile().toStdString() +
                                             ": it is a folder, not a file"),
                  std::string::npos)
            << e.what();
    }
}

// Runs fn on a thread of its own that has given up root's right to write where the permissions
// say no (CAP_DAC_OVERRIDE). Capabilities belong to a thread, so the rest of the test keeps it;
// for an ordinary user this changes nothing.
void runWithoutOverridingPermissions(const std::function<void()>& fn) {
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
            if (::syscall(SYS_capget, &header, data) != 0)
                throw std::runtime_error("capget failed");
            data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            if (::syscall(SYS_capset, &header, data) != 0)
                throw std::runtime_error("capset failed");
            fn();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Lowers the largest file this process may write, so that a write stops part way as on a full
// disk; SIGXFSZ is ignored meanwhile so that the write fails instead of the process.
class FileSizeLimitGuard {
public:
    explicit FileSizeLimitGuard(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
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
    explicit ReadOnlyFolderGuard(const QString& path) : m_path(QFile::encodeName(path)) {
        ::chmod(m_path.constData(), 0555);
    }
    ~ReadOnlyFolderGuard() { ::chmod(m_path.constData(), 0755); }
    ReadOnlyFolderGuard(const ReadOnlyFolderGuard&) = delete;
    ReadOnlyFolderGuard& operator=(const ReadOnlyFolderGuard&) = delete;

private:
    QByteArray m_path;
};

struct WriteFailure {
    const char* name;
    // Breaks the configuration folder (which holds a settings file already, unless the case
    // replaces it) and returns the cause the error must give.
    std::function<std::string(const ConfigHomeGuard&)> breakFolder;
    // Runs the write under whatever makes the breakage bite; false when it cannot here.
    std::function<bool(const ConfigHomeGuard&, const std::function<void()>&)> run;
};

void PrintTo(const WriteFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class QtSettingsStoreWriteFailureTest : public testing::TestWithParam<WriteFailure> {};

TEST_P(QtSettingsStoreWriteFailureTest, ThrowsNamingTheFileAndCauseAndKeepsTheOldFile) {
    const WriteFailure& failure = GetParam();
    ConfigHomeGuard home;
    QtSettingsStore store;
    store.writeSetting("Vantor", "Hands", "Hcolor", " 7");
    const std::string cause = failure.breakFolder(home);
    const QMap<QString, QByteArray> before = snapshot(home.path());

    // Long enough to go past the file size limit of the cut-short case.
    const std::string value(4000, '7');
    std::string message;
    const bool ran = failure.run(home, [&] {
        try {
            store.writeSetting("Vantor", "Hands", "Hcolor", value);
        } catch (const PlatformError& e) {
            message = e.what();
        }
    });
    if (!ran)
        GTEST_SKIP() << "this process can write into a read-only folder even without "
                        "CAP_DAC_OVERRIDE, so the case cannot be staged here";

    ASSERT_FALSE(message.empty()) << "the write did not throw";
    EXPECT_NE(message.find("cannot save the settings file " + home.settingsFile().toStdString() +
                           ": " + cause),
              std::string::npos)
        << message;
    EXPECT_EQ(snapshot(home.path()), before) << "the failed write changed the folder";
}

TEST(ReplaceFileAtomicallyTest, AShortWriteLeavesTheOldFileAndNothingElse) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Vantor.ini");
    writeFile(path, "[Hands]\nHcolor=\" 7\"\n");
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    QString error;
    bool replaced = true;
    {
        const FileSizeLimitGuard limit(1024);
        replaced = replaceFileAtomically(path, QByteArray(4000, '7'), &error);
    }
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(snapshot(folder.path()), before);

    const ino_t oldInode = inodeOf(path);
    ASSERT_TRUE(replaceFileAtomically(path, "[Hands]\nHcolor=-3\n", &error)) << error.toStdString();
    EXPECT_EQ(readFile(path), "[Hands]\nHcolor=-3\n");
    EXPECT_NE(inodeOf(path), oldInode) << "replaced by a rename, not rewritten in place";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vantor.ini"});
}

bool canCreateFileIn(const QString& folder) {
    QFile probe(folder + "/probe");
    const bool created = probe.open(QIODevice::WriteOnly);
    if (created)
        probe.remove();
    return created;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtSettingsStoreWriteFailureTest,
    testing::Values(
        WriteFailure{"ReadOnlyFolder",
                     [](const ConfigHomeGuard& home) {
                         return "cannot create a file in the folder " +
                                home.settingsFolder().toStdString() + ": ";
                     },
                     [](const ConfigHomeGuard& home, const std::function<void()>& write) {
                         const ReadOnlyFolderGuard readOnly(home.settingsFolder());
                         bool writable = false;
                         runWithoutOverridingPermissions([&] {
                             writable = canCreateFileIn(home.settingsFolder());
                             if (!writable)
                                 write();
                         });
                         return !writable;
                     }},
        WriteFailure{"SettingsFolderIsAFile",
                     [](const ConfigHomeGuard& home) {
                         QDir(home.settingsFolder()).removeRecursively();
                         writeFile(home.settingsFolder(), "not a folder\n");
                         return home.settingsFolder().toStdString() + " is a file, not a folder";
                     },
                     [](const ConfigHomeGuard&, const std::function<void()>& write) {
                         write();
                         return true;
                     }},
        WriteFailure{"WriteCutShort",
                     [](const ConfigHomeGuard&) {
                         return std::string("the new contents could not be prepared in full");
                     },
                     [](const ConfigHomeGuard&, const std::function<void()>& write) {
                         const FileSizeLimitGuard limit(1024);
                         write();
                         return true;
                     }}),
    [](const testing::TestParamInfo<WriteFailure>& info) { return info.param.name; });

} // namespace
} // namespace nuvra
