#pragma once

#include "core/async/clock.h"
#include "platform/connectivity.h"
#include "shared/models/vpn_models.h"

#include <QObject>

#include <chrono>
#include <memory>

class FallbackChain;
class NetworkAnalyzer;
class PreferenceStore;
class ReconnectHost;
class SmartProtocolSelector;
class VpnService;

// Fixed times of ReconnectHandler; tests shrink them.
struct ReconnectTimings {
    std::chrono::milliseconds seamlessStartDelay{500};
    int seamlessAttempts = 3;
    std::chrono::milliseconds engineDisconnectLimit{2000};
    std::chrono::milliseconds pauseAfterFailedAttempt{1000};
    std::chrono::milliseconds autoReconnectDelay{2000};
};

// Keeps the tunnel following the network.
//
// - Connected and the network changes (or comes back): a seamless reconnection 500 ms later, up to
//   three tries of the first protocol of a fresh order, while the state stays connected; after
//   three failures the state becomes error and the auto-reconnect below follows.
// - In error, or disconnected after the network went away: an auto-reconnect to the same server
//   through the normal connect command 2 s later, unless "auto_reconnect" is explicitly false.
// - After the user's own disconnect nothing happens until the user connects again; a disconnect
//   during a seamless run stops it, and a tunnel it brought up meanwhile is taken down again.
class ReconnectHandler : public QObject {
    Q_OBJECT
public:
    using Timings = ReconnectTimings;

    ReconnectHandler(ReconnectHost &host, VpnService &vpn, FallbackChain &chain,
                     SmartProtocolSelector &selector, NetworkAnalyzer &analyzer, Connectivity &connectivity,
                     PreferenceStore &prefs, Clock &clock, Timings timings = {}, QObject *parent = nullptr);
    ~ReconnectHandler() override;

    // Subscribes to connectivity changes; until then reports are not followed.
    void start();
    void markUserConnected();
    void markUserDisconnected();

    bool networkLost() const { return m_networkLost; }
    bool userDisconnected() const { return m_userDisconnected; }
    bool seamlessInProgress() const { return m_seamlessInProgress; }

private:
    void onConnectivityChanged(const Connectivity::Kinds &kinds);
    void autoReconnect();
    void seamlessReconnect();
    QCoro::Task<> runSeamless(ServerModel server, VpnProtocol protocol, quint64 run);
    bool seamlessCancelled(quint64 run) const;
    void cancelPending();

    ReconnectHost &m_host;
    VpnService &m_vpn;
    FallbackChain &m_chain;
    SmartProtocolSelector &m_selector;
    NetworkAnalyzer &m_analyzer;
    Connectivity &m_connectivity;
    PreferenceStore &m_prefs;
    Clock &m_clock;
    Timings m_timings;
    std::unique_ptr<ClockTimer> m_pending;
    QMetaObject::Connection m_subscription;
    bool m_networkLost = false;
    bool m_userDisconnected = false;
    bool m_seamlessInProgress = false;
    // Bumped by every user command: a seamless run started before it stops at its next step.
    quint64 m_run = 0;
};
