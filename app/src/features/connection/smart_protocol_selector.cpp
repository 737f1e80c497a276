/*
 * Turns a network analysis and a remembered protocol name into the order in which protocols are
 * tried. selectProtocols awaits the private smartOrder, which gets the capabilities from the
 * analyzer, looks up the memory under that network's id and passes both to the static smartOrder;
 * withRequestedFirst then puts a fixed request in front. recordSuccess writes the name that a
 * later lookup under the same id reads back, so the stored spelling has to be one that
 * protocolFromName accepts.
 */
#include "features/connection/smart_protocol_selector.h"

#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/protocol_memory.h"

namespace {

const QString kTag = QStringLiteral("SMART");

// A protocol already in the list keeps its place, which is what lets a remembered one stay in
// front: with Cdn remembered on a mobile network with UDP and TLS, the result is Cdn, Hysteria2,
// VlessReality, Wireguard.
void addIfMissing(QList<VpnProtocol> &order, VpnProtocol p) {
    if (!order.contains(p))
        order.append(p);
}

void addAllIfMissing(QList<VpnProtocol> &order, std::initializer_list<VpnProtocol> protocols) {
    for (VpnProtocol p : protocols)
        addIfMissing(order, p);
}

} // namespace

SmartProtocolSelector::SmartProtocolSelector(NetworkAnalyzer &analyzer, ProtocolMemory &memory)
    : m_analyzer(analyzer), m_memory(memory) {}

std::unique_ptr<SmartProtocolSelector> SmartProtocolSelector::provide(AppScope &scope) {
    return std::make_unique<SmartProtocolSelector>(scope.get<NetworkAnalyzer>(), scope.get<ProtocolMemory>());
}

std::optional<VpnProtocol> SmartProtocolSelector::protocolFromName(const QString &name) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("vlessreality"))
        return VpnProtocol::VlessReality;
    if (lower == QLatin1String("hysteria2"))
        return VpnProtocol::Hysteria2;
    if (lower == QLatin1String("cdn"))
        return VpnProtocol::Cdn;
    if (lower == QLatin1String("wireguard"))
        return VpnProtocol::Wireguard;
    return std::nullopt;
}

QList<VpnProtocol> SmartProtocolSelector::smartOrder(const NetworkCapabilities &caps,
                                                     std::optional<VpnProtocol> remembered) {
    auto &log = DebugLog::instance();
    QList<VpnProtocol> order;
    if (remembered) {
        order.append(*remembered);
        log.log(kTag, QStringLiteral("Protocolo memorizado: ") + vpnProtocolDisplayName(*remembered));
    }

    using P = VpnProtocol;
    // Tested before udp and tls, so a captive portal decides the order whatever those two say.
    if (caps.captive) {
        log.log(kTag, QStringLiteral("Portal cautivo detectado, solo CDN"));
        // Cdn goes ahead even of the remembered protocol: Wireguard remembered gives Cdn,
        // Wireguard, VlessReality, Hysteria2. If Cdn is the remembered one, it already leads.
        if (!order.contains(P::Cdn))
            order.prepend(P::Cdn);
        addAllIfMissing(order, {P::VlessReality, P::Hysteria2, P::Wireguard});
    } else if (caps.udp && caps.tls) {
        if (caps.type == QLatin1String("mobile")) {
            log.log(kTag, QStringLiteral("Red movil detectada, prefiriendo Hysteria2"));
            addAllIfMissing(order, {P::Hysteria2, P::VlessReality, P::Wireguard, P::Cdn});
        } else {
            log.log(kTag, QStringLiteral("Red WiFi/ethernet, prefiriendo VLESS+Reality"));
            addAllIfMissing(order, {P::VlessReality, P::Hysteria2, P::Wireguard, P::Cdn});
        }
    } else if (caps.udp) {
        log.log(kTag, QStringLiteral("TLS directo bloqueado"));
        addAllIfMissing(order, {P::Cdn, P::Hysteria2, P::Wireguard, P::VlessReality});
    } else {
        log.log(kTag, QStringLiteral("UDP no disponible, excluyendo Hysteria2 y WireGuard"));
        if (caps.tls) {
            // Without UDP, Hysteria2 and Wireguard move to the back but stay in the list; a
            // remembered one of them still leads.
            addAllIfMissing(order, {P::VlessReality, P::Cdn, P::Hysteria2, P::Wireguard});
        } else {
            log.log(kTag, QStringLiteral("TLS directo no disponible, solo CDN"));
            addAllIfMissing(order, {P::Cdn, P::VlessReality, P::Hysteria2, P::Wireguard});
        }
    }
    return order;
}

QList<VpnProtocol> SmartProtocolSelector::withRequestedFirst(QList<VpnProtocol> order,
                                                             VpnProtocol requested) {
    if (requested == VpnProtocol::Auto)
        return order;
    // Removing first keeps the request from appearing twice. Hysteria2 requested on VlessReality,
    // Hysteria2, Wireguard, Cdn gives Hysteria2, VlessReality, Wireguard, Cdn; a protocol not in
    // the list simply makes it one longer.
    order.removeAll(requested);
    order.prepend(requested);
    return order;
}

QCoro::Task<QList<VpnProtocol>> SmartProtocolSelector::smartOrder() {
    NetworkCapabilities caps;
    try {
        caps = co_await m_analyzer.analyzeNetwork();
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, QStringLiteral("Error analizando red"), e);
        // A failed analysis leaves no network id to look up, so the memory is not asked and this
        // fixed order is used.
        co_return QList<VpnProtocol>{VpnProtocol::VlessReality, VpnProtocol::Hysteria2, VpnProtocol::Cdn,
                                     VpnProtocol::Wireguard};
    }
    std::optional<VpnProtocol> remembered;
    // Named, not awaited inside the condition: g++ 12 never destroys an awaited temporary there.
    const std::optional<QString> name = co_await m_memory.getLastSuccessfulProtocol(caps.id);
    // A stored name that protocolFromName does not know leaves remembered empty, as if nothing had
    // been stored.
    if (name)
        remembered = protocolFromName(*name);
    co_return smartOrder(caps, remembered);
}

QCoro::Task<QList<VpnProtocol>> SmartProtocolSelector::selectProtocols(VpnProtocol protocol) {
    co_return withRequestedFirst(co_await smartOrder(), protocol);
}

QCoro::Task<> SmartProtocolSelector::recordSuccess(VpnProtocol protocol) {
    // An exception from the analysis passes to the awaiting caller, and nothing is saved.
    const NetworkCapabilities caps = co_await m_analyzer.analyzeNetwork();
    co_await m_memory.saveSuccessfulProtocol(caps.id, vpnProtocolName(protocol));
}

void SmartProtocolSelector::onNetworkChanged() {
    m_analyzer.invalidateCache();
}
