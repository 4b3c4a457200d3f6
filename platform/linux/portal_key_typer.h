#pragma once

// Types key texts through the desktop portal's RemoteDesktop interface on the session bus, the
// way keys reach native Wayland windows (XTEST reaches only X11 ones). The desktop may ask the
// user's consent when the portal session starts, so the session is opened when the timer is
// armed (prepare), while the user is there, kept while armed, used at the minute and closed on
// disarm (release) and at exit. Portals from version 2 on can remember the consent: their
// restore token is kept in the settings, and the consent is asked once. Every call is
// asynchronous: the window goes on while a consent dialog waits.
//
// A refusal, a missing portal, a failed session or one the desktop ends is told to the user in
// a box and said once on stderr; the keys are then not sent and the caller goes on to its
// power-off. Where no portal offers a remote desktop at all, the keys go the X11 way instead,
// which still reaches X11 windows.

#include "core/key_events.h"
#include "core/report_throttle.h"
#include "platform/services/diagnostics.h"
#include "platform/services/key_typer.h"
#include "platform/services/settings_store.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QDBusError;

namespace nuvra {

// How long each step's Response is awaited: the consent dialog of Start waits for the user, the
// other steps for the portal alone. A step not answered by then fails as a refusal does.
struct PortalLimits {
    std::chrono::milliseconds step{25000};
    std::chrono::milliseconds consent{300000};
};

class PortalKeyTyper : public QObject, public KeyStrokeTyper {
    Q_OBJECT

public:
    enum class State { Closed, Opening, Open };
    // Shows the user a text in a box of its own; called from the event loop, never from within
    // a call of this class's interface.
    using TellUser = std::function<void(const std::string& text)>;

    using Limits = PortalLimits;

    PortalKeyTyper(Diagnostics& diagnostics, SettingsStore& settings, TellUser tellUser,
                   std::unique_ptr<KeyStrokeTyper> withoutPortal = {},
                   std::function<QDBusConnection()> connect = QDBusConnection::sessionBus,
                   Limits limits = Limits());
    ~PortalKeyTyper() override;

    PortalKeyTyper(const PortalKeyTyper&) = delete;
    PortalKeyTyper& operator=(const PortalKeyTyper&) = delete;

    void prepare() override;
    void release() override;
    // Sends each press and release as a keysym, in order, each once the portal has answered the
    // one before. With `wait`, returns once it has answered the last one.
    void typeStrokes(const KeySequence& keys, bool wait) override;

    State state() const { return m_state; }

    // Whether a desktop portal on `bus` offers RemoteDesktop; asks, and waits briefly.
    static bool offeredOn(const QDBusConnection& bus);

private slots:
    void answered(uint response, const QVariantMap& results, const QDBusMessage& message);
    void sessionClosed();

private:
    enum class Step { Version, CreateSession, SelectDevices, Start };
    struct Failure {
        std::string reason;     // on stderr
        const char* userReason; // in the box, in Italian
        bool noPortal = false;  // no portal offers a remote desktop: the X11 way is left
    };

    void askVersion();
    void request(Step step);
    // The portal answered the call with the Request's path it chose; one other than foreseen
    // (older portals) is listened to instead.
    void follow(const QString& foreseen, const QString& returned);
    void stepTimedOut();
    void stepDone(const QVariantMap& results);
    QVariantMap deviceOptions();
    void keepRestoreToken(const QVariantMap& results);
    void closeSession(int waitMs);
    void fail(const Failure& failure);
    static Failure callFailure(const QDBusError& error);
    QDBusMessage keyCall(const KeyEvent& event) const;
    void sendNextKey();
    void sendKeysNow();
    void keyLost(const QDBusError& error);
    void report(const std::string& reason);

    Diagnostics& m_diagnostics;
    SettingsStore& m_settings;
    TellUser m_tellUser;
    std::unique_ptr<KeyStrokeTyper> m_withoutPortal;
    std::function<QDBusConnection()> m_connect;
    QDBusConnection m_bus{QString()};
    State m_state = State::Closed;
    Step m_step = Step::Version;
    uint m_version = 0;
    QString m_requestPath; // of the request awaiting its Response
    Limits m_limits;
    QTimer m_stepLimit;               // single-shot, while a Response is awaited
    QString m_session;                // the session's handle, once created
    unsigned m_attempt = 0;           // each arming's answers are told from a former one's
    std::optional<Failure> m_failure; // why the session is not open, once it has failed
    unsigned m_tokens = 0;
    std::deque<KeyEvent> m_keys;                   // still to send
    std::optional<QDBusPendingCall> m_keyInFlight; // sent, not yet answered
    unsigned m_keySerial = 0; // tells the answer awaited from one already taken or dropped
    ReportOnce m_reported;
    // Parent of the watchers of answers, so that one arriving after this object finds nobody.
    QObject m_watchers;
};

} // namespace nuvra
