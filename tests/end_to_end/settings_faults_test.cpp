// A settings file in every bad shape a disk or a person can leave it in: the clock still starts
// and ticks, nothing in the file is lost, and whatever the program says about it names the file
// by its full path, so that a person knows which file to look at.

#include "end_to_end_session.h"
#include "file_snapshot.h"
#include "ini_text.h"
#include "nuvra_process.h"
#include "window_driver.h"
#include "xwd_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

using SettingsFileFaults = EndToEndTest;

const std::string StoredHands = "[Hands]\n"
                                "Hcolor=\" 12\"\n"
                                "Mcolor=\" 10\"\n"
                                "Scolor=\" 14\"\n";

std::string garbage(std::size_t size) {
    std::mt19937 random(20300101);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Many lines a person might have pasted in by mistake, and the hands' section last.
std::string huge() {
    std::string text;
    const std::string line = "; " + std::string(98, 'x') + "\n";
    text.reserve(32 * 1024 * 1024 + StoredHands.size());
    while (text.size() < 32 * 1024 * 1024)
        text += line;
    return text + StoredHands;
}

bool makeFifo(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

TEST_F(SettingsFileFaults, TheClockStartsNothingIsLostAndEveryReportNamesTheFile) {
    const bool canGrab = !QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty();
    if (!canGrab)
        std::cout << "[ note ] xwd is not installed (Debian: x11-apps); the ticking of the clock "
                     "is not looked at\n";

    struct Case {
        const char* name;
        // Puts the fault in place of the settings file at `path`; false if it cannot.
        std::function<bool(const QString& path)> prepare;
        // What the program must say, in a line naming the file; empty when it must say nothing.
        std::string said;
        // The values after the close when one legitimately changes; otherwise the file must be
        // as it was, byte for byte, not even written again.
        std::optional<IniText> changedTo;
    };
    const auto text = [](std::string contents) {
        return [contents](const QString& path) {
            writeTextFile(path, contents);
            return QFileInfo(path).size() == static_cast<qint64>(contents.size());
        };
    };
    const Case cases[] = {
        {"unreadable",
         [&](const QString& path) {
             return text(StoredHands)(path) && QFile::setPermissions(path, {});
         },
         "Permission denied",
         {}},
        {"a folder in its place",
         [](const QString& path) {
             return QDir().mkpath(path) &&
                    QFile(path + QStringLiteral("/keep")).open(QIODevice::WriteOnly);
         },
         "folder",
         {}},
        {"a dangling link",
         [](const QString& path) {
             QDir().mkpath(QFileInfo(path).absolutePath());
             return QFile::link(QFileInfo(path).absolutePath() + QStringLiteral("/gone/Vantor.ini"),
                                path);
         },
         "does not exist",
         {}},
        {"a named pipe", makeFifo, "not a regular file", {}},
        {"binary garbage", text(garbage(4096)), "cannot read", {}},
        {"a huge file", text(huge()), "", {}},
        // Scolor is missing and would be made: not at the price of the bytes beside it.
        {"invalid UTF-8",
         text("[Hands]\nHcolor=\" 12\"\nMcolor=\" 1\xff\xfe\"\n[Other]\nName=caf\xe9\n"),
         "line 3 is not UTF-8 text",
         {}},
        {"NUL bytes",
         text(std::string("[Hands]\nHcolor=\" 12\"\nMcolor=\" 1") + '\0' + "\"\n"),
         "line 3 holds a NUL byte",
         {}},
        {"duplicate keys and sections",
         text(StoredHands + "Hcolor=\" 9\"\n[Other]\nKeep=1\n[Hands]\nScolor=\" 14\"\n"),
         "",
         {}},
        {"values far out of range",
         text("[Hands]\nHcolor=\" 99999999999999999999999\"\nMcolor=\"-40000\"\n"
              "Scolor=\" 99\"\n"),
         "Hcolor",
         {}},
        {"a value written by hand, without its blank",
         text("[Hands]\nHcolor=12\nMcolor=\" 10\"\nScolor=\" 14\"\n\n[Other]\nKeep=this value\n"),
         "",
         IniText{{"Hands", {{"Hcolor", "\" 12\""}, {"Mcolor", "\" 10\""}, {"Scolor", "\" 14\""}}},
                 {"Other", {{"Keep", "this value"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchHome home;
        ASSERT_TRUE(home.failure().empty()) << home.failure();
        const QString path = home.settingsFilePath();
        ASSERT_TRUE(c.prepare(path)) << "cannot put the fault in place at " << path.toStdString();
        const FileSnapshot before = snapshotOf(path);

        NuvraProcess nuvra(home, Launch{});
        ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
        const auto window = WindowDriver::waitFor(nuvra.pid(), 10s);
        ASSERT_TRUE(window) << "nuvra showed no window within 10 s\n" << nuvra.outputs();
        std::string error;
        if (canGrab) {
            EXPECT_TRUE(pictureChanges(window->id(), 2500ms, error)) << error;
        }

        nuvra.terminate();
        ASSERT_TRUE(nuvra.waitForExit(10s)) << "nuvra did not end\n" << nuvra.outputs();
        EXPECT_TRUE(nuvra.exitedNormally());
        EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();

        const FileSnapshot after = snapshotOf(path);
        if (c.changedTo) {
            EXPECT_EQ(readIniText(path), *c.changedTo);
        } else {
            EXPECT_EQ(after, before) << "what changed: " << differences(before, after);
        }

        const std::vector<std::string> said = linesOf(nuvra.standardError());
        if (c.said.empty()) {
            EXPECT_TRUE(said.empty()) << nuvra.outputs();
        } else {
            EXPECT_FALSE(said.empty()) << "nothing was said";
        }
        bool saidIt = c.said.empty();
        for (const std::string& line : said) {
            EXPECT_NE(line.find(path.toStdString()), std::string::npos)
                << "a report that does not name the file:\n"
                << line;
            saidIt = saidIt || line.find(c.said) != std::string::npos;
        }
        EXPECT_TRUE(saidIt) << "expected \"" << c.said << "\" in:\n" << nuvra.standardError();
    }
}

} // namespace
} // namespace nuvra::test
