/*
 * Scores servers by latency and load and picks one, with a short text that explains the choice.
 * The work runs through recommend: it filters by mean load, scores what is left, sorts ascending
 * and may then move the choice from the best entry to a nearby favourite. No state is kept between
 * calls, so the result depends on the arguments alone.
 */
#include "features/servers/providers/server_recommendation.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace ServerRecommender {

namespace {
constexpr int kLowLatencyBelow = 50;
constexpr int kGoodLatencyBelow = 100;
constexpr double kLowLoadBelow = 40;
constexpr double kModerateLoadBelow = 70;
// Scores are sums of products of reals: a favourite exactly at the tolerance must not lose to a
// rounding error.
constexpr double kScoreSlack = 1e-9;
} // namespace

double meanLoad(const ServerModel &server) {
    return (server.cpuLoad + server.ramLoad) / 2.0;
}

Scored score(const ServerModel &server, const ServerPingState &pings) {
    std::optional<int> ping = pings.latencyFor(server.id);
    if (!ping)
        ping = server.pingMs;
    // A ping of 40 with a load of 20 scores 28 + 6 = 34; with no ping the same server scores 699.3
    // + 6 = 705.3, so a missing time outweighs any ordinary difference in load.
    const double value = kPingWeight * ping.value_or(kNoPingPenalty) + kLoadWeight * meanLoad(server);
    return {server, value, ping};
}

QString reason(std::optional<int> ping, double load) {
    QStringList parts;
    // The bounds are exclusive: a ping of 50 with a load of 40 gives "Buena latencia · Carga
    // moderada".
    if (ping && *ping < kLowLatencyBelow)
        parts << QStringLiteral("Latencia baja");
    else if (ping && *ping < kGoodLatencyBelow)
        parts << QStringLiteral("Buena latencia");
    if (load < kLowLoadBelow)
        parts << QStringLiteral("Carga baja");
    else if (load < kModerateLoadBelow)
        parts << QStringLiteral("Carga moderada");
    if (parts.isEmpty())
        return QStringLiteral("Mejor opción disponible");
    return parts.join(QStringLiteral(" · "));
}

std::optional<ServerRecommendation> recommend(const QList<ServerModel> &servers, const ServerPingState &pings,
                                              const QStringList &favoriteIds) {
    std::vector<Scored> scored;
    scored.reserve(size_t(servers.size()));
    for (const ServerModel &s : servers) {
        if (meanLoad(s) < kCandidateLoadLimit)
            scored.push_back(score(s, pings));
    }
    if (scored.empty()) {
        for (const ServerModel &s : servers)
            scored.push_back(score(s, pings));
    }
    if (scored.empty())
        return std::nullopt;
    // A stable sort keeps servers with equal scores in list order, so a tie goes to the one listed
    // first.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored &a, const Scored &b) { return a.score < b.score; });

    const Scored *chosen = &scored.front();
    const QSet<QString> favorites(favoriteIds.cbegin(), favoriteIds.cend());
    // The best server stays the choice when it is a favourite itself; otherwise a favourite close
    // enough to it wins.
    if (!favorites.isEmpty() && !favorites.contains(chosen->server.id)) {
        // With a best score of 50 the ceiling is 60: a favourite at 58 replaces the best server,
        // one at 61 does not.
        const double ceiling = kFavoriteTolerance * chosen->score;
        // Ascending order makes the first favourite found the best-scored one and lets the loop
        // stop at the first entry above the ceiling. A favourite dropped by the load filter is not
        // considered.
        for (const Scored &entry : scored) {
            if (entry.score > ceiling + kScoreSlack)
                break;
            if (favorites.contains(entry.server.id)) {
                chosen = &entry;
                break;
            }
        }
    }
    return ServerRecommendation{chosen->server, reason(chosen->ping, meanLoad(chosen->server))};
}

} // namespace ServerRecommender
