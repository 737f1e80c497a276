/*
 * Keeps the stored recommendation in step with the server list, the favourites and the live times.
 * A change signal from either notifier leads to recompute, which runs the recommender on their
 * current values and announces the result only when it differs.
 */
#include "features/servers/providers/server_recommendation_notifier.h"

#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/servers_notifier.h"

ServerRecommendationNotifier::ServerRecommendationNotifier(ServersNotifier &servers,
                                                           ServerPingNotifier &pings, QObject *parent)
    : QObject(parent), m_servers(servers), m_pings(pings) {
    connect(&servers, &ServersNotifier::changed, this, &ServerRecommendationNotifier::recompute);
    connect(&pings, &ServerPingNotifier::changed, this, &ServerRecommendationNotifier::recompute);
    // The sources may already hold data at construction, and no signal would come for it.
    recompute();
}

ServerRecommendationNotifier::~ServerRecommendationNotifier() = default;

std::unique_ptr<ServerRecommendationNotifier> ServerRecommendationNotifier::provide(AppScope &scope) {
    return std::make_unique<ServerRecommendationNotifier>(scope.get<ServersNotifier>(),
                                                          scope.get<ServerPingNotifier>());
}

QVariant ServerRecommendationNotifier::serverValue() const {
    return m_recommendation ? QVariant::fromValue(m_recommendation->server) : QVariant();
}

void ServerRecommendationNotifier::recompute() {
    std::optional<ServerRecommendation> next;
    // Without a list, next stays empty and an earlier recommendation is cleared.
    if (const std::optional<QList<ServerModel>> list = m_servers.currentList())
        next = ServerRecommender::recommend(*list, m_pings.state(), m_servers.favoriteIds());
    // The fields are compared because server equality looks at the id only, which would hide a new
    // load of the same server. m_recommendation is dereferenced only when both sides hold a value.
    const bool same = next.has_value() == m_recommendation.has_value() &&
                      (!next || (next->reason == m_recommendation->reason &&
                                 next->server.sameFields(m_recommendation->server)));
    if (same)
        return;
    m_recommendation = std::move(next);
    emit changed();
}
