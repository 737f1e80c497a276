#pragma once

#include "core/async/clock.h"
#include "core/scope/app_scope.h"
#include "features/connection/connection_status.h"
#include "features/connection/reconnect_host.h"
#include "shared/models/vpn_models.h"

#include <QObject>
#include <QQmlEngine>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class AddressLookup;
class AndroidWidgetService;
class ConnectionMonitor;
class Connectivity;
class FallbackChain;
class HealthCheck;
class KillSwitch;
class LinksSource;
class NetworkAnalyzer;
class PreferenceStore;
class ReconnectHandler;
class ServerCatalog;
class SmartProtocolSelector;
class VpnService;

// Fixed times of ConnectionNotifier; tests shrink them.
struct ConnectionTimings {
    std::chrono::milliseconds engineDisconnectLimit{3000};
    std::chrono::milliseconds realIpRefreshLimit{5000};
    std::chrono::milliseconds healthCheckDelay{5000};
    // While connected the engine is asked how the tunnel is; a dropped tunnel ends in error.
    std::chrono::milliseconds engineWatchInterval{5000};
};

// The connection state machine: owns the one ConnectionStatus and the commands that change it
// (connect, connect to the best server, disconnect, kill switch). It composes the links cache, the
// fallback chain, the statistics tracker and the reconnection handler, which it owns.
//
// Every attempt has a generation number. A continuation that resumes after an await goes on only
// while its generation is still the current one, so a disconnect followed by a new connect can
// never leave two attempts driving the engine, and an old attempt can never mark a new one connected.
class ConnectionNotifier : public QObject, private ReconnectHost {
    Q_OBJECT
    Q_PROPERTY(ConnectionStatus status READ status NOTIFY changed)

public:
    using Timings = ConnectionTimings;

    // What the notifier works with; provide() fills it from the scope, tests with fakes.
    struct Parts {
        Clock &clock;
        VpnService &vpn;
        AddressLookup &ip;
        PreferenceStore &prefs;
        ServerCatalog &servers;
        SmartProtocolSelector &selector;
        NetworkAnalyzer &analyzer;
        Connectivity &connectivity;
        AndroidWidgetService &widget;
        HealthCheck &healthCheck;
        // The one owner of the kill switch; the status mirrors its position.
        KillSwitch &killSwitch;
        // Owned by the notifier.
        std::unique_ptr<LinksSource> links;
        std::shared_ptr<FallbackChain> chain;
        std::unique_ptr<ConnectionMonitor> monitor;
    };

    explicit ConnectionNotifier(Parts parts, Timings timings = {}, QObject *parent = nullptr);
    ~ConnectionNotifier() override;

    static std::unique_ptr<ConnectionNotifier> provide(AppScope &scope);

    const ConnectionStatus &status() const { return m_status; }
    ReconnectHandler &reconnectHandler() { return *m_reconnect; }

    // Completes when the attempt has ended; never fails (a failure ends in the error state).
    QCoro::Task<> connect(ServerModel server, VpnProtocol protocol);
    // The best server of the catalogue with the current protocol.
    QCoro::Task<> autoConnect();
    // Completes when the state is disconnected, whatever the engine answers.
    QCoro::Task<> disconnect(bool userInitiated = true);
    // The person's choice, through the kill switch's owner: the status at once, then the store,
    // then the engine. The engine's refusal puts the position back (killSwitchRefused); a missing
    // engine and other channel failures reach the caller.
    QCoro::Task<> setKillSwitch(bool enabled);
    // For this run only (streaming mode): the engine and the status, nothing stored.
    QCoro::Task<> setKillSwitchForSession(bool enabled);
    // Moves an active or chosen connection to `server` with `protocol`: both are taken before the
    // disconnect (which is not the person's, so reconnection stays armed), then connects.
    QCoro::Task<> switchTo(ServerModel server, VpnProtocol protocol);
    // Tries the failed connection again: not the person's disconnect, then the same server and
    // protocol (the best server when none was chosen).
    QCoro::Task<> retry();
    // Hands a downloaded engine binary to the engine; every failure is ignored.
    QCoro::Task<> setXrayBinaryPath(QString path);
    QCoro::Task<bool> needsXrayDownload() { co_return false; }
    // Called with "Reconectando..." when a reconnection starts; also sent as reconnectMessage().
    void setOnReconnectMessage(std::function<void(const QString &)> callback);
    // Forgets every server's cached links (at sign-out).
    void clearCachedLinks() { clearLinks(); }

    Q_INVOKABLE void connectToServer(const QString &serverId);
    Q_INVOKABLE void connectToBest();
    // `userInitiated` false: a disconnect the app makes on the way to another connection.
    Q_INVOKABLE void disconnectVpn(bool userInitiated = true);
    Q_INVOKABLE void setKillSwitchEnabled(bool enabled);
    // The server of the catalogue with that id; an empty protocol keeps the selected one.
    Q_INVOKABLE void switchToServer(const QString &serverId, const QString &protocol = QString());
    Q_INVOKABLE void retryConnection();

signals:
    void changed();
    void reconnectMessage(const QString &text);
    // The engine refused to move the kill switch to `requested`; the status shows its position.
    void killSwitchRefused(bool requested);

private:
    // ReconnectHost
    const ConnectionStatus &currentStatus() const override { return m_status; }
    QCoro::Task<> reconnectTo(ServerModel server, VpnProtocol protocol) override;
    void seamlessReconnectFailed() override;
    void seamlessReconnectSucceeded(const std::optional<QString> &vpnIp, VpnProtocol protocol) override;
    void stopMonitoring() override;
    QCoro::Task<VpnLinks> linksFor(QString serverId) override;
    void clearLinks() override;
    void sendReconnectMessage(const QString &text) override;

    void init();
    void followSettings(const QString &key);
    void followKillSwitch();
    void setStatus(ConnectionStatus next);
    void setError(const QString &message, quint64 attempt);
    QCoro::Task<> runAttempt(ServerModel server, VpnProtocol protocol, quint64 attempt);
    QCoro::Task<> finishConnected(ServerModel server, quint64 attempt);
    QCoro::Task<> fetchRealIpAtStart();
    void startMonitoring();
    void scheduleHealthCheck();
    QCoro::Task<> watchEngine(quint64 attempt);
    bool isCurrent(quint64 attempt) const { return attempt == m_attempt; }

    Clock &m_clock;
    VpnService &m_vpn;
    AddressLookup &m_ip;
    PreferenceStore &m_prefs;
    ServerCatalog &m_servers;
    SmartProtocolSelector &m_selector;
    AndroidWidgetService &m_widget;
    HealthCheck &m_healthCheck;
    KillSwitch &m_killSwitch;
    std::unique_ptr<LinksSource> m_links;
    std::shared_ptr<FallbackChain> m_chain;
    std::unique_ptr<ConnectionMonitor> m_monitor;
    std::unique_ptr<ReconnectHandler> m_reconnect;
    Timings m_timings;
    ConnectionStatus m_status;
    quint64 m_attempt = 0;
    bool m_watchBusy = false;
    std::unique_ptr<ClockTimer> m_healthTimer;
    std::unique_ptr<ClockTimer> m_engineWatch;
    std::function<void(const QString &)> m_onReconnectMessage;
};
