#include "desktop_idle_monitors.h"

#include "platform/services/platform_error.h"

#include <QDBusMessage>
#include <QMetaType>
#include <QVariant>

#include <string>

namespace nuvra {

namespace {

struct IdleMonitor {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    QMetaType answerType; // of the one value the method answers, in milliseconds
};

const IdleMonitor Mutter{"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                         "org.gnome.Mutter.IdleMonitor", "GetIdletime",
                         QMetaType::fromType<qulonglong>()};
const IdleMonitor KdeScreenSaver{"org.freedesktop.ScreenSaver", "/ScreenSaver",
                                 "org.freedesktop.ScreenSaver", "GetSessionIdleTime",
                                 QMetaType::fromType<uint>()};

std::chrono::milliseconds ask(const QDBusConnection& bus, const IdleMonitor& monitor) {
    const std::string failed = std::string("cannot read the idle time from ") + monitor.service +
                               " (" + monitor.interface + "." + monitor.method + "): ";
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(monitor.service), QString::fromLatin1(monitor.path),
        QString::fromLatin1(monitor.interface), QString::fromLatin1(monitor.method));
    const QDBusMessage answer =
        bus.call(call, QDBus::Block, static_cast<int>(IdleAnswerLimit.count()));
    if (answer.type() != QDBusMessage::ReplyMessage)
        throw PlatformError(
            failed +
            (answer.errorName() + QStringLiteral(": ") + answer.errorMessage()).toStdString());
    const QList<QVariant> values = answer.arguments();
    if (values.size() != 1 || values.front().metaType() != monitor.answerType)
        throw PlatformError(failed + "the answer is not one number of the expected type but \"" +
                            answer.signature().toStdString() + "\"");
    const qulonglong ms = values.front().toULongLong();
    if (ms > qulonglong(std::chrono::milliseconds::max().count()))
        throw PlatformError(failed + "the answer, " + std::to_string(ms) + " ms, is out of range");
    return std::chrono::milliseconds(ms);
}

} // namespace

std::chrono::milliseconds mutterIdleTime(const QDBusConnection& bus) {
    return ask(bus, Mutter);
}

std::chrono::milliseconds kdeSessionIdleTime(const QDBusConnection& bus) {
    return ask(bus, KdeScreenSaver);
}

} // namespace nuvra
