// nuvra_mutter_input: types keys and clicks on a GNOME desktop through mutter's own remote
// desktop API (org.gnome.Mutter.RemoteDesktop on the session bus), which asks nobody's consent:
// the tests' way to be the user in front of the headless gnome-shell of
// scripts/with-wayland-desktop.sh, who leaves the overview and answers the portal's dialog.
//
// Usage:
//   nuvra_mutter_input [--screen WIDTHxHEIGHT]
//
// Commands on standard input, one a line; "ok" is printed once each is done:
//   key KEYSYM    presses and releases the key of KEYSYM (decimal, or hexadecimal with 0x)
//   click X Y     moves the pointer to X,Y of the screen (1024x768 unless --screen says) and
//                 clicks the left button there
//
// It prints "ready" once its session is started, and holds the session (and so a virtual
// keyboard on the desktop's seat) until its standard input closes: the headless seat has no
// keyboard of its own, and without one held the first key of a new virtual keyboard is lost.
// Exit status: 2 wrong usage or command, 3 the remote desktop is not there or fails.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QThread>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr const char* Service = "org.gnome.Mutter.RemoteDesktop";
constexpr int LeftButton = 0x110; // BTN_LEFT
// A beat between a press and its release, and after a move, so that the shell sees each as a
// user's own and not as one event.
constexpr int BeatMs = 50;

[[noreturn]] void failWith(int status, const std::string& why) {
    std::cerr << "nuvra_mutter_input: " << why << std::endl;
    std::exit(status);
}

void check(const QDBusMessage& reply, const char* what) {
    if (reply.type() == QDBusMessage::ErrorMessage)
        failWith(3, std::string(what) + " failed: " + reply.errorName().toStdString() + ": " +
                        reply.errorMessage().toStdString());
}

class Session {
public:
    explicit Session(int width, int height) : m_width(width), m_height(height) {
        QDBusInterface desktop(Service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), Service);
        const QDBusReply<QDBusObjectPath> created = desktop.call(QStringLiteral("CreateSession"));
        if (!created.isValid())
            failWith(3, "CreateSession failed: " + created.error().message().toStdString());
        m_session.emplace(Service, created.value().path(),
                          QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"));
        check(m_session->call(QStringLiteral("Start")), "Start");
    }

    void key(uint keysym) {
        for (const bool down : {true, false}) {
            check(m_session->call(QStringLiteral("NotifyKeyboardKeysym"), keysym, down),
                  "NotifyKeyboardKeysym");
            QThread::msleep(BeatMs);
        }
    }

    // The API moves the pointer only relative to where it is (absolute moves need a screen
    // cast stream): first into the bottom right corner, where it stops at the edge, then back
    // to the point. The top left corner would open the overview.
    void click(double x, double y) {
        check(m_session->call(QStringLiteral("NotifyPointerMotionRelative"), 10.0 * m_width,
                              10.0 * m_height),
              "NotifyPointerMotionRelative");
        QThread::msleep(BeatMs);
        check(m_session->call(QStringLiteral("NotifyPointerMotionRelative"), x - (m_width - 1),
                              y - (m_height - 1)),
              "NotifyPointerMotionRelative");
        QThread::msleep(BeatMs);
        for (const bool down : {true, false}) {
            check(m_session->call(QStringLiteral("NotifyPointerButton"), LeftButton, down),
                  "NotifyPointerButton");
            QThread::msleep(BeatMs);
        }
    }

private:
    std::optional<QDBusInterface> m_session;
    int m_width;
    int m_height;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int width = 1024;
    int height = 768;
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--screen")) {
        const QStringList size = arguments[1].split(QLatin1Char('x'));
        width = size.value(0).toInt();
        height = size.value(1).toInt();
    }
    if ((!arguments.isEmpty() && arguments.size() != 2) || width <= 0 || height <= 0)
        failWith(2, "usage: nuvra_mutter_input [--screen WIDTHxHEIGHT]");

    Session session(width, height);
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream command(line);
        std::string verb;
        command >> verb;
        if (verb == "key") {
            std::string text;
            command >> text;
            char* end = nullptr;
            const unsigned long keysym = std::strtoul(text.c_str(), &end, 0);
            if (text.empty() || *end || keysym == 0)
                failWith(2, "key needs a keysym: " + line);
            session.key(uint(keysym));
        } else if (verb == "click") {
            double x = -1;
            double y = -1;
            command >> x >> y;
            if (x < 0 || y < 0)
                failWith(2, "click needs X and Y: " + line);
            session.click(x, y);
        } else {
            failWith(2, "unknown command: " + line);
        }
        std::cout << "ok" << std::endl;
    }
    return 0;
}
