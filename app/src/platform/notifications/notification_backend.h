#pragma once

#include "core/errors/message_error.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoroTask>

#include <memory>

class AppScope;

// One desktop notification as the desktop's notification server takes it.
struct DesktopNotification {
    // The server's id of the notification this one replaces; 0 for a new one.
    quint32 replacesId = 0;
    QString summary;
    QString body;
    // Pairs of action key and label; "default" is a tap on the body.
    QStringList actions;
    // "urgency" (byte 0 low, 1 normal, 2 critical), "resident", "suppress-sound", "category"...
    QVariantMap hints;
    // Milliseconds; 0 never expires, -1 leaves it to the server.
    qint32 expireTimeout = -1;
};

// The desktop could not take a notification call (no server, a refused call).
class NotificationError : public MessageError {
public:
    using MessageError::MessageError;
};

// The desktop's notification server. Every call is asynchronous and fails with NotificationError.
// The signals carry only what the server reports for notifications this client showed.
class NotificationBackend : public QObject {
    Q_OBJECT
public:
    virtual QCoro::Task<QStringList> capabilities() = 0;
    // The server's id of the shown notification.
    virtual QCoro::Task<quint32> notify(DesktopNotification notification) = 0;
    virtual QCoro::Task<> close(quint32 id) = 0;

    static std::unique_ptr<NotificationBackend> provide(AppScope &scope);

signals:
    void actionInvoked(quint32 id, const QString &actionKey);
    void closed(quint32 id, quint32 reason);
};
