/*
 * Holds one optional recommendation and offers it to QML as separate properties that share a
 * single change signal. The accessors read the stored value without computing anything; when there
 * is none, the server is undefined and the texts are empty.
 */
#pragma once

#include "core/scope/app_scope.h"
#include "features/servers/providers/server_recommendation.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <memory>
#include <optional>

class ServerPingNotifier;
class ServersNotifier;

// The recommended server, recomputed whenever the list, the favourites or the live times change.
// None while the list is loading, in error or empty.
class ServerRecommendationNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasRecommendation READ hasRecommendation NOTIFY changed)
    // A ServerModel, or undefined.
    Q_PROPERTY(QVariant server READ serverValue NOTIFY changed)
    Q_PROPERTY(QString serverId READ serverId NOTIFY changed)
    Q_PROPERTY(QString reason READ reason NOTIFY changed)

public:
    ServerRecommendationNotifier(ServersNotifier &servers, ServerPingNotifier &pings,
                                 QObject *parent = nullptr);
    ~ServerRecommendationNotifier() override;

    static std::unique_ptr<ServerRecommendationNotifier> provide(AppScope &scope);

    // The reference is to the member itself, which a recompute can replace; copy the value to keep
    // it past a change.
    const std::optional<ServerRecommendation> &recommendation() const { return m_recommendation; }
    bool hasRecommendation() const { return m_recommendation.has_value(); }
    QVariant serverValue() const;
    QString serverId() const { return m_recommendation ? m_recommendation->server.id : QString(); }
    QString reason() const { return m_recommendation ? m_recommendation->reason : QString(); }

signals:
    void changed();

private:
    void recompute();

    // Neither notifier is owned, and recompute reads both whichever one has signalled, so both
    // must outlive this object.
    ServersNotifier &m_servers;
    ServerPingNotifier &m_pings;
    std::optional<ServerRecommendation> m_recommendation;
};
