#pragma once

#include "features/connection/network_capabilities.h"
#include "shared/models/vpn_enums.h"

#include <QList>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class NetworkAnalyzer;
class ProtocolMemory;

// Decides the order in which the fallback chain tries the protocols, from what the current
// network allows (NetworkAnalyzer) and what last connected on it (ProtocolMemory).
//
// A smart order always holds exactly vlessReality, hysteria2, cdn and wireguard once each: the
// analysis only moves the likely ones forward, it never leaves one out. A fixed request goes in
// front of it (so amneziaWg appears only when asked for).
class SmartProtocolSelector {
public:
    SmartProtocolSelector(NetworkAnalyzer &analyzer, ProtocolMemory &memory);
    virtual ~SmartProtocolSelector() = default;

    // The smart order for `auto`; for any other protocol that protocol first, then the smart
    // order without it. Never fails: a failed analysis gives the plain four-protocol order.
    virtual QCoro::Task<QList<VpnProtocol>> selectProtocols(VpnProtocol protocol);
    // Remembers `protocol` for the current network (analysing it when the cached result is stale).
    virtual QCoro::Task<> recordSuccess(VpnProtocol protocol);
    // The network changed: the cached analysis no longer applies.
    virtual void onNetworkChanged();

    // The order for one analysis and an optional remembered protocol (which leads it, except
    // behind a captive portal where only the CDN gets through at first). Logs its reasoning.
    static QList<VpnProtocol> smartOrder(const NetworkCapabilities &caps,
                                         std::optional<VpnProtocol> remembered);
    static QList<VpnProtocol> withRequestedFirst(QList<VpnProtocol> order, VpnProtocol requested);
    // Reads a remembered name: the four smart protocols only, compared without case.
    static std::optional<VpnProtocol> protocolFromName(const QString &name);

    static std::unique_ptr<SmartProtocolSelector> provide(AppScope &scope);

private:
    QCoro::Task<QList<VpnProtocol>> smartOrder();

    NetworkAnalyzer &m_analyzer;
    ProtocolMemory &m_memory;
};
