/*
 * Sends notifications to the desktop's server over D-Bus and passes its signals on. Each call
 * awaits its reply and turns an error into NotificationError. notify() records the returned id in
 * m_ours, and the two slots use that set to drop signals about other programs' notifications.
 */
#include "platform/notifications/dbus_notification_backend.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>

#include <QCoroDBus>

namespace {
QDBusMessage call(const QString &method) {
    return QDBusMessage::createMethodCall(DBusNotificationBackend::kService, DBusNotificationBackend::kPath,
                                          DBusNotificationBackend::kInterface, method);
}
} // namespace

DBusNotificationBackend::DBusNotificationBackend(QDBusConnection bus, QString appName)
    : m_bus(std::move(bus)), m_appName(std::move(appName)) {
    // Naming the service makes the bus deliver only what its current owner sends; another peer
    // cannot fake a tap.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
}

QCoro::Task<QStringList> DBusNotificationBackend::capabilities() {
    QDBusPendingReply<QStringList> reply = m_bus.asyncCall(call(QStringLiteral("GetCapabilities")));
    co_await reply;
    if (reply.isError())
        throw NotificationError(reply.error().message());
    co_return reply.value();
}

QCoro::Task<quint32> DBusNotificationBackend::notify(DesktopNotification n) {
    QDBusMessage message = call(QStringLiteral("Notify"));
    // Notify takes its arguments by position: application name, replaced id, icon, summary, body,
    // actions, hints, time-out. The order and the types must stay as they are.
    message << m_appName << uint(n.replacesId) << QString() << n.summary << n.body << n.actions << n.hints
            << n.expireTimeout;
    QDBusPendingReply<uint> reply = m_bus.asyncCall(message);
    co_await reply;
    if (reply.isError())
        throw NotificationError(reply.error().message());
    const quint32 id = reply.value();
    // Replacing a notification normally returns the same id, which the set holds once.
    m_ours.insert(id);
    co_return id;
}

// The id stays in m_ours here; it leaves when the server's NotificationClosed signal arrives, so
// closed() is still emitted for it.
QCoro::Task<> DBusNotificationBackend::close(quint32 id) {
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << uint(id);
    QDBusPendingReply<> reply = m_bus.asyncCall(message);
    co_await reply;
    if (reply.isError())
        throw NotificationError(reply.error().message());
}

void DBusNotificationBackend::onActionInvoked(uint id, const QString &actionKey) {
    if (m_ours.contains(id))
        emit actionInvoked(id, actionKey);
}

void DBusNotificationBackend::onClosed(uint id, uint reason) {
    // remove() is true only for an id still held, so closed() is emitted once and later actions
    // for that id are dropped.
    if (m_ours.remove(id))
        emit closed(id, reason);
}
