#include "platform/linux/gnome_caret_blink.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

// GNOME's interface settings in a key file of the test's own, read by the real gsettings tool
// against the schema installed on the machine. The user's settings are never looked at: the
// tool's configuration folder is the test's.
class GnomeCaretBlink : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // What the reader hands over, given these lines of the key file.
    std::optional<CaretBlinkSettings> readWith(const std::string& lines) {
        const QString folder = m_folder.filePath(QStringLiteral("glib-2.0/settings"));
        EXPECT_TRUE(QDir().mkpath(folder));
        std::ofstream(folder.toStdString() + "/keyfile") << "[org/gnome/desktop/interface]\n"
                                                         << lines;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.path());
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        return readIn(environment);
    }

    static std::optional<CaretBlinkSettings> readIn(const QProcessEnvironment& environment,
                                                    int waitMs = 5000) {
        std::optional<CaretBlinkSettings> read;
        int calls = 0;
        GnomeCaretBlinkReader reader(
            [&](CaretBlinkSettings settings) {
                read = settings;
                ++calls;
            },
            0ms, environment);
        if (QTest::qWaitFor([&] { return calls > 0; }, waitMs)) {
            // Once, and once only.
            QTest::qWait(50);
            EXPECT_EQ(calls, 1);
        }
        return read;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(GnomeCaretBlink, ReadsBothKeysOrTheirDefaults) {
    struct Case {
        const char* keyFile;
        bool blinks;
        std::chrono::milliseconds timeout;
    };
    const Case cases[] = {
        {"cursor-blink-timeout=3\n", true, 3s},
        {"cursor-blink=false\ncursor-blink-timeout=25\n", false, 25s},
        {"", true, 10s}, // GNOME's defaults, from the installed schema
        // GNOME allows two billion seconds, which still fit the milliseconds.
        {"cursor-blink-timeout=2147483647\n", true, 2147483647s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyFile);
        const auto settings = readWith(c.keyFile);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->blinks, c.blinks);
        EXPECT_EQ(settings->timeout, c.timeout);
    }
}

TEST_F(GnomeCaretBlink, WithoutTheSchemaNothingIsRead) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/nonexistent"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/nonexistent"));
    environment.remove(QStringLiteral("GSETTINGS_SCHEMA_DIR"));
    // The tool answers at once, with an error, in well under the wait.
    EXPECT_FALSE(readIn(environment, 1000));
}

} // namespace
} // namespace nuvra::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
