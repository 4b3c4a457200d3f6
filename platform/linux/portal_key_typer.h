#pragma once

// Types key texts through the desktop portal's RemoteDesktop interface on the session bus, the
// way keys reach native Wayland windows (XTEST reaches only X11 ones). The desktop may ask the
// user's consent when the portal session starts, so the session is opened when the timer is
// armed (prepare), while the user is there, kept while armed, used at the minute and closed on
// disarm (release) and at exit. Every call is asynchronous: the window goes on while a consent
// dialog waits. A refusal, a missing portal, a failed session or one the desktop ends is
// reported once; the keys are then not sent and the caller goes on to its power-off.

#include "core/report_throttle.h"
#include "platform/diagnostics.h"
#include "platform/key_typer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <string>

namespace nuvra {

class PortalKeyTyper : public QObject, public KeyStrokeTyper {
    Q_OBJECT

public:
    enum class State { Closed, Opening, Open };

    explicit PortalKeyTyper(Diagnostics& diagnostics,
                            std::function<QDBusConnection()> connect = QDBusConnection::sessionBus);
    ~PortalKeyTyper() override;

    PortalKeyTyper(const PortalKeyTyper&) = delete;
    PortalKeyTyper& operator=(const PortalKeyTyper&) = delete;

    void prepare() override;
    void release() override;
    // Sends each press and release as a keysym. With `wait`, returns once the portal has
    // answered the last one.
    void typeStrokes(const KeySequence& keys, bool wait) override;

    State state() const { return m_state; }

    // Whether a desktop portal on `bus` offers RemoteDesktop; asks, and waits briefly.
    static bool offeredOn(const QDBusConnection& bus);

private slots:
    void answered(uint response, const QVariantMap& results, const QDBusMessage& message);
    void sessionClosed();

private:
    enum class Step { CreateSession, SelectDevices, Start };

    void request(Step step);
    void stepDone(const QVariantMap& results);
    void closeSession(int waitMs);
    void fail(const std::string& reason);
    void report(const std::string& reason);

    Diagnostics& m_diagnostics;
    std::function<QDBusConnection()> m_connect;
    QDBusConnection m_bus{QString()};
    State m_state = State::Closed;
    Step m_step = Step::CreateSession;
    QString m_requestPath; // of the request awaiting its Response
    QString m_session;     // the session's handle, once created
    std::string m_failure; // why the session is not open, once it has failed
    unsigned m_tokens = 0;
    ReportOnce m_reported;
    // Parent of the watchers of answers, so that one arriving after this object finds nobody.
    QObject m_watchers;
};

} // namespace nuvra
