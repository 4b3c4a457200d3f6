#pragma once

// The stand-ins' command lines: options that each take one value ("--log FILE"), each handed to
// its reader, which says what is wrong with a value it refuses. --log is required of every one.

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace nuvra::test {

// Returns why the arguments are refused, or an empty text once every option was read.
// `readers` maps an option to what takes its value: an empty text when taken, else the reason.
inline QString
readStandInOptions(const QStringList& args, QString& logPath,
                   const std::map<QString, std::function<QString(const QString&)>>& readers = {}) {
    for (int i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return "every option takes a value";
        const QString& option = args[i];
        const QString& value = args[i + 1];
        if (option == "--log") {
            logPath = value;
            continue;
        }
        const auto reader = readers.find(option);
        if (reader == readers.end())
            return "unknown option " + option;
        if (QString why = reader->second(value); !why.isEmpty())
            return why;
    }
    return logPath.isEmpty() ? QString("--log FILE is required") : QString();
}

} // namespace nuvra::test
