/*
 * Condenses the connection, the recommendation and the pings into one stored snapshot for the
 * cards. A change signal from any of the three runs recompute(), which reads all of them afresh
 * and announces a change only if the result differs from what is stored. The property getters read
 * that snapshot, not the sources, so their values move together.
 */
#include "features/servers/models/server_quick_card_model.h"

#include "features/servers/providers/server_connection.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_recommendation_notifier.h"
#include "features/servers/widgets/server_latency.h"

namespace {
// Two empty values count as equal. The first test guarantees that b holds a value whenever a does,
// so the dereference is valid.
bool sameServer(const std::optional<ServerModel> &a, const std::optional<ServerModel> &b) {
    return a.has_value() == b.has_value() && (!a || a->sameFields(*b));
}
} // namespace

ServerQuickCardModel::ServerQuickCardModel(ServerConnection &connection,
                                           ServerRecommendationNotifier &recommendation,
                                           ServerPingNotifier &pings, QObject *parent)
    : QObject(parent), m_connection(connection), m_recommendation(recommendation), m_pings(pings) {
    connect(&m_connection, &ServerConnection::changed, this, &ServerQuickCardModel::recompute);
    connect(&m_recommendation, &ServerRecommendationNotifier::changed, this,
            &ServerQuickCardModel::recompute);
    connect(&m_pings, &ServerPingNotifier::changed, this, &ServerQuickCardModel::recompute);
    // The signals report later changes only, so the first snapshot has to be taken here.
    recompute();
}

ServerQuickCardModel::~ServerQuickCardModel() = default;

std::optional<ServerModel> ServerQuickCardModel::resolve(const std::optional<ServerModel> &selected,
                                                         const std::optional<ServerModel> &recommended) {
    return selected ? selected : recommended;
}

QString ServerQuickCardModel::labelFor(const std::optional<ServerModel> &server) {
    if (!server)
        return QStringLiteral("Seleccionar servidor");
    return QStringLiteral("Servidor: ") + server->name + QStringLiteral(", ") + server->country;
}

QString ServerQuickCardModel::labelOf(const QVariant &server) const {
    // The type must match exactly, with no conversion: an undefined from QML arrives as another
    // type and gets the label for no server.
    if (server.metaType() != QMetaType::fromType<ServerModel>())
        return labelFor(std::nullopt);
    return labelFor(server.value<ServerModel>());
}

void ServerQuickCardModel::recompute() {
    const std::optional<ServerModel> selected = m_connection.selectedServer();
    const auto &recommendation = m_recommendation.recommendation();
    const std::optional<ServerModel> shown =
        resolve(selected, recommendation ? std::optional<ServerModel>(recommendation->server) : std::nullopt);
    const std::optional<int> latency =
        shown ? ServerLatency::shownFor(*shown, m_pings.state()) : std::optional<int>();
    const bool connected = m_connection.state() == VpnConnectionState::Connected;
    // Comparing the shown server alone would miss a case: when the user selects the very server
    // that was recommended, shown stays the same while selected goes from empty to set.
    if (sameServer(shown, m_shown) && sameServer(selected, m_selected) && latency == m_latency &&
        connected == m_connected)
        return;
    m_shown = shown;
    m_selected = selected;
    m_latency = latency;
    m_connected = connected;
    emit changed();
}
