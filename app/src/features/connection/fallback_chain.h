#pragma once

#include "core/async/clock.h"
#include "shared/models/server_model.h"
#include "shared/models/vpn_enums.h"
#include "shared/models/vpn_links.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class SmartProtocolSelector;
class VpnService;

// What the engine reported when the tunnel came up.
struct ConnectionInfo {
    std::optional<QString> vpnIp;    // the status's "vpnIp"
    std::optional<QString> protocol; // the status's "protocol" (the engine's name for it)

    bool operator==(const ConnectionInfo &) const = default;
};

// One progress report of the chain: the protocols tried so far (a copy), the index of the one
// being tried, and that protocol while it is being tried (nullopt once the chain succeeded).
struct FallbackProgress {
    QList<VpnProtocol> attemptedProtocols;
    int fallbackAttempt = 0;
    std::optional<VpnProtocol> retryingProtocol;

    bool operator==(const FallbackProgress &) const = default;
};

// Brings the tunnel up for one server: tries the protocols of an order one at a time through the
// engine, polling its status until connected, error or the attempt's time is up, tearing each
// failed attempt down; VLESS+Reality is retried on up to three alternative ports. All within one
// overall budget, which is looked at between attempts and also bounds the engine's connect call:
// a connect that has not answered within the attempt's time fails it as a time-out, and one cut
// short by the budget ends the chain with the total time-out.
//
// Failures of connectWithFallback:
//   ConnectTimeout     "Total connection timeout exceeded after N attempt(s)" (budget spent)
//   ConnectionFailure  "No se pudo conectar con ningun protocolo:" + one "\n  - " line per try
// It yields nullopt only when cancelled. Cancellation is the caller's test, asked before each
// protocol and each alternative port; the caller compares its attempt generation there, so an
// attempt the user has left never goes on to a further engine call.
class FallbackChain {
public:
    struct Timings {
        Clock::ms totalBudget{50000};           // one connectWithFallback
        Clock::ms protocolTimeout{10000};       // polling one protocol (tryProtocol)
        Clock::ms alternativePortTimeout{8000}; // polling one alternative VLESS port
        int maxAlternativePorts = 3;            // the first ports of VpnLinks::alternativePorts
        Clock::ms alternativePortPause{1000};   // before each alternative-port try
        Clock::ms protocolPause{1000};          // between two protocols (none after the last)
        Clock::ms pollInterval{1000};           // between two status queries
        Clock::ms engineDisconnectLimit{3000};  // tearing a failed attempt down
    };

    using ProgressCallback = std::function<void(const FallbackProgress &)>;
    using CancelCheck = std::function<bool()>;

    FallbackChain(VpnService &vpn, SmartProtocolSelector &selector, Clock &clock);
    FallbackChain(VpnService &vpn, SmartProtocolSelector &selector, Clock &clock, Timings timings);
    ~FallbackChain();
    FallbackChain(const FallbackChain &) = delete;
    FallbackChain &operator=(const FallbackChain &) = delete;

    // The selector's order (the static order when it fails), kept to the protocols the server
    // has material for.
    QCoro::Task<QList<VpnProtocol>> buildSmartFallbackOrder(VpnProtocol protocol, VpnLinks links);
    // vlessReality, hysteria2, cdn, amneziaWg, wireguard; a fixed request goes first.
    static QList<VpnProtocol> buildStaticFallbackOrder(VpnProtocol protocol);

    // Runs the order (already filtered: every protocol has its link). See the class comment.
    QCoro::Task<std::optional<ConnectionInfo>>
    connectWithFallback(VpnLinks links, ProgressCallback onProgress, QList<VpnProtocol> protocols,
                        ServerModel server, CancelCheck isCancelled);

    // One protocol with the per-protocol time. Fails with the engine's VpnException, with
    // ConnectTimeout, or with whatever the connect call raised.
    QCoro::Task<ConnectionInfo> tryProtocol(VpnLinks links, VpnProtocol protocol, ServerModel server,
                                            QString link);
    QCoro::Task<ConnectionInfo> tryProtocolWithTimeout(VpnLinks links, VpnProtocol protocol,
                                                       ServerModel server, Clock::ms timeout, QString link);

    // The material a protocol is tried with (auto counts as vlessReality); nullopt when absent.
    static std::optional<QString> linkFor(VpnProtocol protocol, const VpnLinks &links);
    // The text a failed attempt is summed up with, without the first "Exception: ".
    static QString failureText(const std::exception &error);

    const Timings &timings() const { return m_timings; }

private:
    // One try; its connect call is bounded by `timeout` and, when given, by the chain's deadline.
    QCoro::Task<ConnectionInfo> attempt(VpnLinks links, VpnProtocol protocol, ServerModel server,
                                        Clock::ms timeout, QString link, std::optional<Clock::ms> deadline);
    QCoro::Task<ConnectionInfo> pollUntilConnected(Clock::ms timeout);

    VpnService &m_vpn;
    SmartProtocolSelector &m_selector;
    Clock &m_clock;
    Timings m_timings;
    // Lets a coroutine that resumes after the chain is gone stop before it touches it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
