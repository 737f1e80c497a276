#pragma once

#include "platform/notifications/notification_backend.h"

#include <QDBusConnection>
#include <QSet>

// org.freedesktop.Notifications on the session bus. Only calls answered by, and signals sent from,
// the owner of that name are taken; signals about ids this client never showed are dropped.
class DBusNotificationBackend : public NotificationBackend {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

    explicit DBusNotificationBackend(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     QString appName = QStringLiteral("Qorvane"));

    QCoro::Task<QStringList> capabilities() override;
    QCoro::Task<quint32> notify(DesktopNotification notification) override;
    QCoro::Task<> close(quint32 id) override;

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QString m_appName;
    QSet<quint32> m_ours;
};
