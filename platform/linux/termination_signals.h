#pragma once

// Turns SIGTERM, SIGHUP and SIGINT into an ordinary close of the program's windows, so that a
// logout, a kill or Ctrl+C in the terminal still saves the settings on the way out. POSIX only.

#include <QObject>

class QSocketNotifier;

namespace nuvra {

class TerminationSignals : public QObject {
public:
    TerminationSignals();
    ~TerminationSignals() override;

private:
    void onSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace nuvra
