#pragma once

#include "features/servers/providers/server_ping_state.h"
#include "shared/models/server_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One server to suggest, with a short reason.
struct ServerRecommendation {
    ServerModel server;
    QString reason;
};

// Weighs latency against load and prefers a favourite that is nearly as good as the best.
//
//   candidates  servers with a mean load below kCandidateLoadLimit (all of them when none is)
//   ping        the live time, else the list's pingMs, else none
//   score       kPingWeight * (ping, or kNoPingPenalty) + kLoadWeight * mean load; lower is better
//   choice      the best score; when it is not a favourite, the best-scored favourite whose score
//               is within kFavoriteTolerance times the best
namespace ServerRecommender {

constexpr double kCandidateLoadLimit = 80.0;
constexpr double kPingWeight = 0.7;
constexpr double kLoadWeight = 0.3;
constexpr int kNoPingPenalty = 999;
constexpr double kFavoriteTolerance = 1.2;

struct Scored {
    ServerModel server;
    double score = 0;
    std::optional<int> ping;
};

double meanLoad(const ServerModel &server);
Scored score(const ServerModel &server, const ServerPingState &pings);
// "Latencia baja" / "Buena latencia" and "Carga baja" / "Carga moderada", joined by " · ";
// "Mejor opción disponible" when neither applies.
QString reason(std::optional<int> ping, double meanLoad);
// None for an empty list.
std::optional<ServerRecommendation> recommend(const QList<ServerModel> &servers, const ServerPingState &pings,
                                              const QStringList &favoriteIds);

} // namespace ServerRecommender
