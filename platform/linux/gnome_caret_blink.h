#pragma once

// GNOME keeps the caret's blinking in its own settings (org.gnome.desktop.interface), which
// Qt's flash time does not reflect unless the GTK platform theme is installed. They are asked
// of GNOME's gsettings tool, in a process of its own: reading them in here would load GIO and
// dconf for good, some 3 MB resident and three threads, for two numbers read once. Where the
// tool or the schema is missing nothing is read and the defaults stand.

#include "core/caret_blink_settings.h"

#include <QProcess>
#include <chrono>
#include <functional>

namespace nuvra {

class GnomeCaretBlinkReader {
public:
    using Done = std::function<void(CaretBlinkSettings)>;

    // Calls `done` once, from the event loop, with GNOME's settings, if there are any to read.
    // The tool starts after `delay`, out of the way of the program's own start-up; the
    // environment is the tool's (tests give it settings of their own).
    explicit GnomeCaretBlinkReader(
        Done done, std::chrono::milliseconds delay = std::chrono::seconds(1),
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~GnomeCaretBlinkReader();

private:
    void finished(int exitCode, QProcess::ExitStatus status);

    Done m_done;
    QProcess m_gsettings;
};

} // namespace nuvra
