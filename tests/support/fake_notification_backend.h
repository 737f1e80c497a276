#pragma once

#include "core/async/completion.h"
#include "platform/notifications/notification_backend.h"

#include <QList>

#include <optional>

// The desktop's notification server played in memory: it keeps what is on screen under the ids it
// hands out, answers at once unless `holdReplies` is set (then driveReplies() answers), and plays
// taps and closes with drive…().
class FakeNotificationBackend : public NotificationBackend {
public:
    struct Shown {
        quint32 id;
        DesktopNotification notification;
    };

    QStringList offered = {QStringLiteral("actions"), QStringLiteral("body")};
    bool unreachable = false; // every call fails as with no server on the bus
    bool holdReplies = false;
    QList<Shown> calls;        // every Notify, in order
    QList<quint32> closeCalls; // every CloseNotification, in order
    QMap<quint32, DesktopNotification> onScreen;
    QStringList events; // "notify <summary>" and "close", in order

    QCoro::Task<QStringList> capabilities() override {
        if (unreachable)
            throw NotificationError(
                QStringLiteral("The name org.freedesktop.Notifications was not provided"));
        co_return QStringList(offered); // a copy: co_return moves from what it is given
    }
    QCoro::Task<quint32> notify(DesktopNotification n) override {
        if (unreachable)
            throw NotificationError(
                QStringLiteral("The name org.freedesktop.Notifications was not provided"));
        if (holdReplies) {
            Completion<bool> reply;
            m_pending.append(reply);
            co_await reply;
        }
        const quint32 id = n.replacesId && onScreen.contains(n.replacesId) ? n.replacesId : ++m_nextId;
        calls.append({id, n});
        events << QStringLiteral("notify ") + n.summary;
        onScreen.insert(id, n);
        co_return id;
    }
    QCoro::Task<> close(quint32 id) override {
        if (unreachable)
            throw NotificationError(
                QStringLiteral("The name org.freedesktop.Notifications was not provided"));
        closeCalls.append(id);
        events << QStringLiteral("close");
        if (onScreen.remove(id))
            emit closed(id, 3);
        co_return;
    }

    void driveReplies() {
        const QList<Completion<bool>> pending = std::exchange(m_pending, {});
        for (const Completion<bool> &reply : pending)
            reply.complete(true);
    }
    void driveTap(quint32 id, const QString &key = QStringLiteral("default")) { emit actionInvoked(id, key); }
    void driveDismiss(quint32 id) {
        if (onScreen.remove(id))
            emit closed(id, 2);
    }

    // What is on screen now, by summary (tests read one notification by its title).
    QStringList summaries() const {
        QStringList out;
        for (const DesktopNotification &n : onScreen)
            out << n.summary;
        return out;
    }
    std::optional<Shown> last() const {
        return calls.isEmpty() ? std::nullopt : std::optional<Shown>(calls.last());
    }

private:
    quint32 m_nextId = 40;
    QList<Completion<bool>> m_pending;
};
