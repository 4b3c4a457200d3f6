/*
 * Reads a settings file into sections and keys by plain text splitting, keeping each value
 * unparsed, and writes a text file the way the program writes its settings, creating missing
 * folders first.
 */
#include "ini_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sstream>

namespace nuvra::test {

IniText readIniText(const QString& path) {
    IniText ini;
    QFile file(path);
    // A missing or unreadable file gives an empty map.
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    std::istringstream lines(file.readAll().toStdString());
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        // A trailing carriage return is stripped, so CRLF files read like LF ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const auto equals = line.find('=');
        // The split is at the first '=', so "a=b=c" gives key a with value b=c. A line with no '='
        // becomes a key with an empty value, and a repeated key keeps its last value.
        ini[section][line.substr(0, equals)] =
            equals == std::string::npos ? std::string() : line.substr(equals + 1);
    }
    return ini;
}

void writeTextFile(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.data(), static_cast<qint64>(text.size()));
    // Private, as the program keeps its settings file: one others could read is tightened, and
    // said, at the program's next write.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace nuvra::test
