/*
 * Builds the sheet's rows from the notifiers' current state and hands the user's commands back to
 * them. While the sheet is active, a change in any source leads through follow() to rebuild(),
 * which computes the complete new content and passes the rows to applyRows() to be turned into row
 * signals. Commands do not edit the rows: they start asynchronous work, and its outcome comes back
 * through the same change signals. The notifiers are held by reference, so they must outlive the
 * model.
 */
#include "features/servers/models/server_sheet_model.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "features/servers/providers/favorites_notifier.h"
#include "features/servers/providers/server_connection.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_recommendation_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "features/servers/widgets/server_latency.h"
#include "shared/services/haptics.h"
#include "shared/services/snackbar_queue.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
const QString kTag = QStringLiteral("SERVERS");
const QString kFavoritesSection = QStringLiteral("favorites");
const QString kAllSection = QStringLiteral("all");
} // namespace

ServerSheetModel::ServerSheetModel(Parts parts, QObject *parent)
    : QAbstractListModel(parent), m_servers(parts.servers), m_pings(parts.pings),
      m_recommendation(parts.recommendation), m_connection(parts.connection), m_haptics(parts.haptics),
      m_snackbars(parts.snackbars) {
    m_pinging = m_pings.isPinging();
    connect(&m_servers, &ServersNotifier::changed, this, &ServerSheetModel::follow);
    connect(&m_recommendation, &ServerRecommendationNotifier::changed, this, &ServerSheetModel::follow);
    connect(&m_connection, &ServerConnection::changed, this, &ServerSheetModel::follow);
    connect(&m_pings, &ServerPingNotifier::changed, this, [this] {
        // The ping notifier's signal covers measurements as well as the pinging flag, so the flag
        // is compared with its last value. It is tracked while the sheet is inactive too, unlike
        // the rows.
        if (m_pings.isPinging() != m_pinging) {
            m_pinging = m_pings.isPinging();
            emit pingingChanged();
        }
        follow();
    });
}

ServerSheetModel::~ServerSheetModel() {
    // The refresh runs in the ping notifier, which this model does not own, so it would go on
    // after the sheet is gone.
    if (m_active)
        m_pings.stopAutoRefresh();
}

int ServerSheetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ServerSheetModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return r.server.name;
    case ServerRole:
        return QVariant::fromValue(r.server);
    case IdRole:
        return r.server.id;
    case CountryRole:
        return r.server.country;
    case FlagEmojiRole:
        return r.server.flagEmoji();
    case MeanLoadRole:
        return r.meanLoad;
    case LatencyRole:
        return ServerLatency::toVariant(r.latency);
    case IsFavoriteRole:
        return r.favorite;
    case IsSelectedRole:
        return r.selected;
    case SectionRole:
        // A favourite has two rows with the same serverId, one in each section, so the id alone
        // does not identify a row.
        return r.inFavorites ? kFavoritesSection : kAllSection;
    default:
        return {};
    }
}

QHash<int, QByteArray> ServerSheetModel::roleNames() const {
    return {{ServerRole, "server"},   {IdRole, "serverId"},           {NameRole, "name"},
            {CountryRole, "country"}, {FlagEmojiRole, "flagEmoji"},   {MeanLoadRole, "meanLoad"},
            {LatencyRole, "latency"}, {IsFavoriteRole, "isFavorite"}, {IsSelectedRole, "isSelected"},
            {SectionRole, "section"}};
}

void ServerSheetModel::setActive(bool on) {
    // Keeps the start and stop calls paired: setting the same value twice neither starts a second
    // refresh nor measures again.
    if (on == m_active)
        return;
    m_active = on;
    if (on) {
        // Changes were ignored while inactive, so the rows may be out of date. Rebuilding first
        // shows the known latencies at once, before the new measurement reports.
        rebuild();
        spawn(m_pings.pingAllServers(false), kTag);
        m_pings.startAutoRefresh();
    } else {
        m_pings.stopAutoRefresh();
    }
    emit activeChanged();
}

void ServerSheetModel::follow() {
    if (m_active)
        rebuild();
}

void ServerSheetModel::rebuild() {
    const ServerListState &state = m_servers.state();
    // Loading is tested before error, and an empty catalogue counts as Empty only when neither
    // applies. In the three cases other than List, the rows and the recommendation end up empty.
    Content content = Content::List;
    if (state.isLoading())
        content = Content::Loading;
    else if (state.hasError())
        content = Content::Error;
    else if (state.servers().isEmpty())
        content = Content::Empty;

    const std::optional<ServerModel> selected = m_connection.selectedServer();
    const QString selectedId = selected ? selected->id : QString();
    const ServerPingState &pings = m_pings.state();

    std::vector<Row> next;
    if (content == Content::List) {
        const QStringList favoriteIds = m_servers.favoriteIds();
        const QSet<QString> favorites(favoriteIds.begin(), favoriteIds.end());
        std::vector<Row> sorted;
        sorted.reserve(size_t(state.servers().size()));
        for (const ServerModel &s : state.servers()) {
            Row r;
            r.server = s;
            r.latency = ServerLatency::shownFor(s, pings);
            r.meanLoad = (s.cpuLoad + s.ramLoad) / 2.0;
            r.favorite = favorites.contains(s.id);
            // Without a selection no row is marked, not even one whose own id is empty.
            r.selected = !selectedId.isEmpty() && s.id == selectedId;
            sorted.push_back(std::move(r));
        }
        // Stable, so servers with equal times keep the catalogue's order and do not swap places
        // on every measurement.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Row &a, const Row &b) {
            return ServerLatency::sortKey(a.latency) < ServerLatency::sortKey(b.latency);
        });
        // An upper bound: a favourite id that is no longer in the catalogue adds no row.
        next.reserve(sorted.size() + size_t(favorites.size()));
        for (const Row &r : sorted) {
            if (r.favorite) {
                // The flag is set on the copy, so the same server's row in the full section keeps
                // it false. With A, B, C sorted by latency and B a favourite, the rows become B,
                // A, B, C.
                next.push_back(r);
                next.back().inFavorites = true;
            }
        }
        next.insert(next.end(), sorted.begin(), sorted.end());
    }

    QVariantMap recommended;
    if (content == Content::List && m_recommendation.recommendation()) {
        const ServerModel &s = m_recommendation.recommendation()->server;
        recommended.insert(QStringLiteral("serverId"), s.id);
        recommended.insert(QStringLiteral("name"), s.name);
        recommended.insert(QStringLiteral("flagEmoji"), s.flagEmoji());
        recommended.insert(QStringLiteral("reason"), m_recommendation.recommendation()->reason);
        recommended.insert(QStringLiteral("latency"),
                           ServerLatency::toVariant(ServerLatency::shownFor(s, pings)));
        recommended.insert(QStringLiteral("meanLoad"), (s.cpuLoad + s.ramLoad) / 2.0);
        recommended.insert(QStringLiteral("selected"), !selectedId.isEmpty() && s.id == selectedId);
    }

    // Rows go first, so a slot on contentChanged or recommendedChanged already finds the new rows
    // in place.
    applyRows(std::move(next));
    if (recommended != m_recommended) {
        m_recommended = std::move(recommended);
        emit recommendedChanged();
    }
    if (content != m_content) {
        m_content = content;
        emit contentChanged();
    }
}

// Compares old and new rows position by position, so a reordering shows up as changed data and not
// as moves. Going from 3 rows to 5 updates the differing ones among 0 to 2 and inserts 3 and 4;
// going from 5 to 3 removes 3 and 4.
void ServerSheetModel::applyRows(std::vector<Row> next) {
    const int before = count();
    const int after = int(next.size());
    const int common = std::min(before, after);
    int first = -1;
    // Neighbouring changed rows share one dataChanged. The extra pass at i == common compares
    // nothing and closes a run that reaches the end: with 5 common rows of which 3 and 4 differ,
    // the signal for 3 to 4 goes out at i = 5.
    for (int i = 0; i <= common; ++i) {
        const bool differs = i < common && !(m_rows[size_t(i)] == next[size_t(i)]);
        if (differs) {
            m_rows[size_t(i)] = next[size_t(i)];
            if (first < 0)
                first = i;
        } else if (first >= 0) {
            emit dataChanged(index(first), index(i - 1));
            first = -1;
        }
    }
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(next.begin() + before),
                      std::make_move_iterator(next.end()));
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_rows.resize(size_t(after));
        endRemoveRows();
    }
    if (after != before)
        emit countChanged();
}

bool ServerSheetModel::selectServer(const QString &serverId) {
    const ServerListState &state = m_servers.state();
    if (!state.hasData())
        return false;
    const auto it = std::find_if(state.servers().begin(), state.servers().end(),
                                 [&serverId](const ServerModel &s) { return s.id == serverId; });
    if (it == state.servers().end())
        return false;
    // A copy, so the calls below do not depend on the notifier's list staying as it is.
    const ServerModel server = *it;
    m_haptics.play(Haptics::Selection);
    DebugLog::instance().log(kTag,
                             QStringLiteral("Servidor seleccionado desde bottom sheet: ") + server.name);
    // The protocol is the one selected at the moment of the choice, not when the switch gets to
    // connecting.
    const VpnProtocol protocol = m_connection.selectedProtocol();
    // Any state other than Connected, including one still in progress, goes through connect().
    if (m_connection.state() == VpnConnectionState::Connected)
        spawn(m_connection.switchTo(server, protocol), kTag);
    else
        spawn(m_connection.connect(server, protocol), kTag);
    return true;
}

bool ServerSheetModel::setFavorite(const QString &serverId, bool wanted) {
    const QStringList ids = m_servers.favoriteIds();
    // Tested before the limit, so starring a server that is already a favourite succeeds even when
    // the list is full, with no haptic and no write.
    if (ids.contains(serverId) == wanted)
        return true;
    // The size is taken before the addition: with a limit of three, a third favourite is accepted
    // and a fourth is refused.
    if (wanted && ids.size() >= FavoritesNotifier::kLimit) {
        m_snackbars.clear();
        m_snackbars.show(Snackbar(kLimitNotice).lasting(2s));
        return false;
    }
    m_haptics.play(Haptics::Light);
    spawn(m_servers.setFavorite(serverId, wanted), kTag);
    // True means the change was accepted and started, not that it has been stored.
    return true;
}

void ServerSheetModel::refresh(bool haptic) {
    spawn(handleRefresh(haptic), kTag);
}

QCoro::Task<> ServerSheetModel::handleRefresh(bool haptic) {
    // A call during a running refresh ends here without a haptic. The flag is set before the first
    // co_await, so a second call cannot slip in between.
    if (m_refreshing)
        co_return;
    if (haptic)
        m_haptics.play(Haptics::Medium);
    setRefreshing(true);
    // The model can be destroyed while the coroutine is suspended. After the awaits no member may
    // be touched unless this pointer is still set.
    QPointer<ServerSheetModel> self(this);
    // Both start before either is awaited: they run side by side.
    auto list = m_servers.refreshServers();
    auto pings = m_pings.pingAllServers(true);
    // Awaiting in turn does not delay the pings, which are already running. The refreshing flag
    // drops once both are done, so it lasts as long as the slower one.
    co_await std::move(list);
    co_await std::move(pings);
    if (self)
        self->setRefreshing(false);
}

void ServerSheetModel::setRefreshing(bool on) {
    if (on == m_refreshing)
        return;
    m_refreshing = on;
    emit refreshingChanged();
}
