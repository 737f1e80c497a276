/*
 * Passes reads and writes of the favourites on to ServersNotifier and relays its change signal.
 * Both toggles derive the wanted state from the current set and refuse an addition at the limit
 * before a write begins; one awaits the write, the other spawns it.
 */
#include "features/servers/providers/favorites_notifier.h"

#include "core/async/spawn.h"
#include "features/servers/providers/servers_notifier.h"

namespace {
const QString kTag = QStringLiteral("SERVERS");
} // namespace

FavoritesNotifier::FavoritesNotifier(ServersNotifier &servers, QObject *parent)
    : QObject(parent), m_servers(servers) {
    connect(&servers, &ServersNotifier::changed, this, &FavoritesNotifier::changed);
}

FavoritesNotifier::~FavoritesNotifier() = default;

std::unique_ptr<FavoritesNotifier> FavoritesNotifier::provide(AppScope &scope) {
    return std::make_unique<FavoritesNotifier>(scope.get<ServersNotifier>());
}

QStringList FavoritesNotifier::ids() const {
    return m_servers.favoriteIds();
}

QCoro::Task<bool> FavoritesNotifier::toggleFavorite(QString serverId) {
    const bool wanted = !contains(serverId);
    // Removals skip the limit: with 5 favourites a starred server can still be removed, but a new
    // one is refused until only 2 are left.
    if (wanted && isFull())
        co_return false;
    auto change = m_servers.setFavorite(serverId, wanted);
    co_await std::move(change);
    co_return true;
}

bool FavoritesNotifier::toggle(const QString &serverId) {
    const bool wanted = !contains(serverId);
    if (wanted && isFull())
        return false;
    spawn(m_servers.setFavorite(serverId, wanted), kTag);
    return true;
}
