#include "portal_sessions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QThread>

namespace nuvra::test {

namespace {

// The objects the portal has under `path`, by their paths, as its introspection lists them.
std::vector<std::string> childNodes(const QString& path) {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), path,
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
    std::vector<std::string> children;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return children;
    static const QRegularExpression Node(QStringLiteral(R"re(<node name="([^"]+)")re"));
    const QString xml = reply.arguments().constFirst().toString();
    for (const QRegularExpressionMatch& node : Node.globalMatch(xml))
        children.push_back((path + QLatin1Char('/') + node.captured(1)).toStdString());
    return children;
}

} // namespace

std::vector<std::string> portalSessions() {
    std::vector<std::string> sessions;
    for (const std::string& sender :
         childNodes(QStringLiteral("/org/freedesktop/portal/desktop/session"))) {
        for (const std::string& session : childNodes(QString::fromStdString(sender)))
            sessions.push_back(session);
    }
    return sessions;
}

std::vector<std::string> waitForPortalSessions(std::size_t count) {
    std::vector<std::string> sessions = portalSessions();
    for (int i = 0; i < 250 && sessions.size() != count; ++i) {
        QThread::msleep(20);
        sessions = portalSessions();
    }
    return sessions;
}

} // namespace nuvra::test
