#pragma once

// The settings file as it stands on disk, read line by line without QSettings, so that the
// tests see the values exactly as written (quotes and blanks included) and not as a settings
// library would make them out.

#include <QString>

#include <map>
#include <string>

namespace nuvra::test {

// section -> key -> the text after the first '=', as written. Keys before any [section] are
// under "". Blank lines and ;comments are left out.
using IniText = std::map<std::string, std::map<std::string, std::string>>;

IniText readIniText(const QString& path);
// Written 0600, as the program writes the settings file.
void writeTextFile(const QString& path, const std::string& text);

} // namespace nuvra::test
