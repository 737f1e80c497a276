#pragma once

#include "core/async/clock.h"
#include "core/scope/app_scope.h"
#include "features/servers/providers/server_list_state.h"
#include "shared/models/vpn_models.h"
#include "shared/providers/server_catalog.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class PreferenceStore;
class ServerRepository;
class ServersBackend;
class TcpProber;

// Fixed times of ServersNotifier; tests shrink them.
struct ServersTimings {
    std::chrono::milliseconds listFreshness{std::chrono::seconds(300)};
    std::chrono::milliseconds bestServerMemo{std::chrono::seconds(300)};
    std::chrono::milliseconds tcpPingLimit{std::chrono::seconds(5)};
    // Probes open at the same time during one best-server choice.
    int probesAtOnce = 64;
};

// The server catalogue: the list (from the stored copy, the in-memory repository, the backend),
// the user's favourite and recent servers, and the best server for automatic connection.
class ServersNotifier : public QObject, public ServerCatalog {
    Q_OBJECT
    Q_PROPERTY(ServerListState state READ state NOTIFY changed)
    Q_PROPERTY(QStringList favoriteIds READ favoriteIds NOTIFY changed)
    Q_PROPERTY(QStringList recentIds READ recentIds NOTIFY changed)

public:
    using Timings = ServersTimings;
    static constexpr int kMaxRecents = 5;

    ServersNotifier(ServersBackend &backend, PreferenceStore &prefs, TcpProber &prober, Clock &clock,
                    Timings timings = {}, QObject *parent = nullptr);
    ~ServersNotifier() override;

    static std::unique_ptr<ServersNotifier> provide(AppScope &scope);

    const ServerListState &state() const { return m_state; }
    // The list in the data form; nothing while loading or in the error form.
    std::optional<QList<ServerModel>> currentList() const override;

    QStringList favoriteIds() const { return m_favoriteIds; }
    QStringList recentIds() const { return m_recentIds; }
    Q_INVOKABLE bool isFavorite(const QString &serverId) const { return m_favoriteIds.contains(serverId); }

    // Reloads from the backend (skipping the stored copy); never fails.
    QCoro::Task<> refreshServers() override;
    // Never fail: the change is kept and stored whatever form the list is in.
    QCoro::Task<> addToRecent(QString serverId) override;
    QCoro::Task<> toggleFavorite(QString serverId);
    // Makes the id a favourite or not, whatever it was: a star shows what it will become, so two
    // taps racing each other cannot flip it back.
    QCoro::Task<> setFavorite(QString serverId, bool wanted);
    // The fastest answering server outside "RU" (ties by load), else the least-loaded healthy one;
    // nothing when the list is empty or not loaded. Reused for the memo window.
    QCoro::Task<std::optional<ServerModel>> selectBestServer() override;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleFavoriteOf(const QString &serverId);
    Q_INVOKABLE void setFavoriteOf(const QString &serverId, bool wanted);

signals:
    void changed();

private:
    QCoro::Task<> load(bool force);
    void loadFavoritesAndRecents();
    std::optional<QStringList> readIds(const QString &key) const;
    QCoro::Task<> writeIds(QString key, QStringList ids);
    QCoro::Task<std::optional<QList<ServerModel>>> readStoredCopy();
    QStringList storedFavorites() const;
    void publish(ServerListState next);
    void republish();

    ServersBackend &m_backend;
    PreferenceStore &m_prefs;
    TcpProber &m_prober;
    Clock &m_clock;
    Timings m_timings;
    std::shared_ptr<ServerRepository> m_repository;
    ServerListState m_state;
    QStringList m_favoriteIds;
    QStringList m_recentIds;
    std::optional<ServerModel> m_bestServer;
    std::optional<Clock::ms> m_bestServerAt;
};
