// nuvra_status_notifier_stand_in: stands in for the desktop's tray (its StatusNotifierWatcher,
// org.kde.StatusNotifierWatcher) on the private session bus of scripts/with-test-session.sh, so
// that the program's tray icon can be seen and used without a desktop.
//
// Usage:
//   nuvra_status_notifier_stand_in --log FILE
//
// It says a tray shows the icons (IsStatusNotifierHostRegistered is true) and logs, one line
// each, fields separated by single spaces, texts percent-encoded (UTF-8):
//   <CLOCK_REALTIME in ms> org.kde.StatusNotifierWatcher.RegisterStatusNotifierItem named=ARG
//       service=NAME
//   <ms> org.kde.StatusNotifierWatcher.StatusNotifierItemUnregistered service=NAME
// (each on one line; ARG is what the item sent, a bus name or an object path on the caller's
// connection, NAME the bus name it stands for; the second when NAME loses its owner), and the
// answers to its commands. Any
// other call is logged with its signature and refused.
//
// Lines on standard input act on the last item registered, as the tray and the user would:
//   tooltip        logs "org.kde.StatusNotifierItem.ToolTip title=TEXT", the tooltip's title
//   click LABEL    finds the item of the icon's menu (com.canonical.dbusmenu) whose label, its
//                  mnemonic marks taken out, is LABEL, sends it the event "clicked", and logs
//                  "com.canonical.dbusmenu.Event id=ID label=LABEL"
// A command that fails logs "failed command=... reason=...".
//
// It refuses to run unless DBUS_SESSION_BUS_ADDRESS is the private session bus under
// $HOME_FOR_TESTS: it must never stand in for a real desktop's tray. It prints "ready" once the
// name is owned, then serves until killed or until its standard input closes.
// Exit status: 2 wrong usage, 3 no private bus, 4 cannot connect, own the name or open the log.

#include "session_stand_in.h"
#include "stand_in_options.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {

using nuvra::test::CallLog;
using nuvra::test::readStandInOptions;
using nuvra::test::SessionStandIn;

constexpr const char* Path = "/StatusNotifierWatcher";
constexpr const char* Interface = "org.kde.StatusNotifierWatcher";
constexpr const char* ItemPath = "/StatusNotifierItem";
constexpr const char* ItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* MenuInterface = "com.canonical.dbusmenu";
constexpr const char* Properties = "org.freedesktop.DBus.Properties";
constexpr int AnswerLimitMs = 5000;

QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The ids of a dbusmenu layout, (ia{sv}av), by their labels without mnemonic marks.
void collectLabels(const QDBusArgument& layout, QMap<QString, int>& ids) {
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        collectLabels(child.variant().value<QDBusArgument>(), ids);
    }
    layout.endArray();
    layout.endStructure();
    if (properties.contains("label"))
        ids.insert(properties.value("label").toString().remove('_').remove('&'), id);
}

class Watcher : public QDBusVirtualObject {
public:
    Watcher(CallLog& log, QDBusConnection bus)
        : m_log(log), m_bus(bus),
          m_unregistered(QString(), bus, QDBusServiceWatcher::WatchForUnregistration) {
        QObject::connect(&m_unregistered, &QDBusServiceWatcher::serviceUnregistered,
                         [this](const QString& service) {
                             m_log.append(QString("%1.StatusNotifierItemUnregistered service=%2")
                                              .arg(Interface, service));
                             m_unregistered.removeWatchedService(service);
                         });
    }

    // Qt reads the properties only of an interface it has seen described.
    QString introspect(const QString&) const override {
        return QString(R"(<interface name="%1">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
</interface>
)")
            .arg(Interface);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.interface() == "org.freedesktop.DBus.Introspectable")
            return false; // Qt answers Introspect from introspect()
        const QString called = message.interface() + "." + message.member();
        if (message.interface() == Interface && message.member() == "RegisterStatusNotifierItem" &&
            message.signature() == "s") {
            // The item names its bus name, or only its object path on the caller's connection.
            const QString named = message.arguments().at(0).toString();
            const QString service = named.startsWith('/') ? message.service() : named;
            m_log.append(called + " named=" + encoded(named) + " service=" + service);
            m_item = service;
            m_unregistered.addWatchedService(service);
            connection.send(message.createReply());
        } else if (message.interface() == Properties && message.member() == "Get" &&
                   message.signature() == "ss" && message.arguments().at(0) == Interface &&
                   property(message.arguments().at(1).toString())) {
            connection.send(message.createReply(QVariant::fromValue(
                QDBusVariant(*property(message.arguments().at(1).toString())))));
        } else if (message.interface() == Properties && message.member() == "GetAll" &&
                   message.signature() == "s" && message.arguments().at(0) == Interface) {
            QVariantMap all;
            for (const char* name : {"IsStatusNotifierHostRegistered", "ProtocolVersion",
                                     "RegisteredStatusNotifierItems"})
                all.insert(name, *property(name));
            connection.send(message.createReply(all));
        } else {
            m_log.append(called + " signature=" + message.signature());
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     "not served by the stand-in: " + called));
        }
        return true;
    }

    void command(const QString& line) {
        const QString why = line == "tooltip"           ? logToolTip()
                            : line.startsWith("click ") ? click(line.mid(6))
                                                        : "unknown command";
        if (!why.isEmpty())
            m_log.append("failed command=" + encoded(line) + " reason=" + encoded(why));
    }

private:
    std::optional<QVariant> property(const QString& name) const {
        if (name == "IsStatusNotifierHostRegistered")
            return QVariant(true);
        if (name == "ProtocolVersion")
            return QVariant(0);
        if (name == "RegisteredStatusNotifierItems")
            return QVariant(m_item.isEmpty() ? QStringList() : QStringList{m_item});
        return std::nullopt;
    }

    // The item's property `name`, or the error's message.
    QDBusMessage itemProperty(const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(m_item, ItemPath, Properties, "Get");
        get << QString(ItemInterface) << name;
        return m_bus.call(get, QDBus::Block, AnswerLimitMs);
    }

    QString logToolTip() {
        const QDBusMessage reply = itemProperty("ToolTip");
        if (reply.type() != QDBusMessage::ReplyMessage)
            return reply.errorMessage();
        // (sa(iiay)ss): icon name, icon pixmaps, title, description.
        const QDBusArgument toolTip =
            reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
        QString iconName, title;
        toolTip.beginStructure();
        toolTip >> iconName;
        toolTip.beginArray();
        while (!toolTip.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            toolTip.beginStructure();
            toolTip >> width >> height >> pixels;
            toolTip.endStructure();
        }
        toolTip.endArray();
        toolTip >> title;
        m_log.append(QString("%1.ToolTip title=%2").arg(ItemInterface, encoded(title)));
        return {};
    }

    QString click(const QString& label) {
        const QDBusMessage menu = itemProperty("Menu");
        if (menu.type() != QDBusMessage::ReplyMessage)
            return menu.errorMessage();
        const QString menuPath =
            qdbus_cast<QDBusObjectPath>(menu.arguments().at(0).value<QDBusVariant>().variant())
                .path();
        QDBusMessage getLayout =
            QDBusMessage::createMethodCall(m_item, menuPath, MenuInterface, "GetLayout");
        getLayout << 0 << -1 << QStringList();
        const QDBusMessage layout = m_bus.call(getLayout, QDBus::Block, AnswerLimitMs);
        if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2)
            return "GetLayout: " + layout.errorMessage();
        QMap<QString, int> ids;
        collectLabels(layout.arguments().at(1).value<QDBusArgument>(), ids);
        if (!ids.contains(label))
            return "no item labelled so among " + QStringList(ids.keys()).join(',');
        QDBusMessage event =
            QDBusMessage::createMethodCall(m_item, menuPath, MenuInterface, "Event");
        event << ids.value(label) << QString("clicked")
              << QVariant::fromValue(QDBusVariant(QVariant(0))) << 0u;
        m_bus.send(event);
        m_log.append(QString("%1.Event id=%2 label=%3")
                         .arg(MenuInterface)
                         .arg(ids.value(label))
                         .arg(encoded(label)));
        return {};
    }

    CallLog& m_log;
    QDBusConnection m_bus;
    QDBusServiceWatcher m_unregistered;
    QString m_item; // the last registered
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "nuvra_status_notifier_stand_in: %s\n"
                 "usage: nuvra_status_notifier_stand_in --log FILE\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString logPath;
    const QString refused = readStandInOptions(app.arguments(), logPath);
    if (!refused.isEmpty())
        return usage(qPrintable(refused));

    SessionStandIn standIn("nuvra_status_notifier_stand_in");
    if (const int status = standIn.connect(logPath))
        return status;
    Watcher watcher(standIn.log(), standIn.bus());
    return standIn.serve(Path, watcher, QDBusConnection::SingleNode, Interface,
                         [&](const QString& line) { watcher.command(line); });
}
