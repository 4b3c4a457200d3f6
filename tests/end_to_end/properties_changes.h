#pragma once

// The PropertiesChanged signals of one object on the session bus, as they come.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace nuvra::test {

class PropertiesChanges : public QObject {
    Q_OBJECT

public:
    // False when the signal cannot be listened to.
    bool listen(const QString& service, const QString& path) {
        return QDBusConnection::sessionBus().connect(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"), this,
            SLOT(record(QString, QVariantMap, QStringList)));
    }

    // Each signal's interface and changed properties, in order.
    std::vector<std::pair<QString, QVariantMap>> received;

private slots:
    void record(const QString& interface, const QVariantMap& changed, const QStringList&) {
        received.emplace_back(interface, changed);
    }
};

} // namespace nuvra::test
