/*
 * Derives the current link kind from QNetworkInformation and hands it to Connectivity::report(),
 * which drops repeats. The constructor loads a backend, notes the medium, subscribes and reports
 * the starting state; afterwards both platform signals lead to onPlatformChange(), which updates
 * m_lastMedium before kindsFor() uses it. Without a backend nothing is ever reported and
 * currentKinds() returns nullopt.
 */
#include "platform/desktop_connectivity.h"

namespace {

QNetworkInformation *loadBackend() {
    // The instance is shared by the whole process and belongs to Qt; one that is already loaded is
    // kept.
    if (auto *info = QNetworkInformation::instance())
        return info;
    // Qt's Linux default is NetworkManager only and does not fall back by itself.
    if (QNetworkInformation::loadBackendByName(u"networkmanager"))
        return QNetworkInformation::instance();
    if (QNetworkInformation::loadBackendByName(u"glib"))
        return QNetworkInformation::instance();
    return nullptr;
}

} // namespace

DesktopConnectivity::DesktopConnectivity() : m_info(loadBackend()) {
    if (!m_info)
        return;
    m_lastMedium = kindOf(m_info->transportMedium());
    connect(m_info, &QNetworkInformation::reachabilityChanged, this, &DesktopConnectivity::onPlatformChange);
    connect(m_info, &QNetworkInformation::transportMediumChanged, this,
            &DesktopConnectivity::onPlatformChange);
    // The first report is the state at start, so a listener's first real change is a change.
    if (auto kinds = currentKinds())
        report(*kinds);
}

std::optional<Connectivity::Kinds> DesktopConnectivity::currentKinds() const {
    if (!m_info)
        return std::nullopt;
    return kindsFor(m_info->reachability(), m_info->transportMedium(), m_lastMedium);
}

void DesktopConnectivity::onPlatformChange() {
    if (auto medium = kindOf(m_info->transportMedium()))
        m_lastMedium = medium;
    // Comes after the update above, because a medium still named while disconnected would
    // otherwise be remembered.
    if (m_info->reachability() == QNetworkInformation::Reachability::Disconnected)
        m_lastMedium.reset(); // the next network may be a different medium
    report(kindsFor(m_info->reachability(), m_info->transportMedium(), m_lastMedium));
}

std::optional<ConnectionKind> DesktopConnectivity::kindOf(QNetworkInformation::TransportMedium medium) {
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return ConnectionKind::ethernet;
    case QNetworkInformation::TransportMedium::WiFi:
        return ConnectionKind::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return ConnectionKind::mobile;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return ConnectionKind::bluetooth;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return std::nullopt;
}

// Disconnected wins over any medium. On WiFi, a tunnel that turns the medium Unknown still yields
// {wifi}, which report() drops as a repeat; after a disconnect has cleared the memory, the same
// Unknown yields {other}.
Connectivity::Kinds DesktopConnectivity::kindsFor(QNetworkInformation::Reachability reachability,
                                                  QNetworkInformation::TransportMedium medium,
                                                  std::optional<ConnectionKind> lastMedium) {
    if (reachability == QNetworkInformation::Reachability::Disconnected)
        return {ConnectionKind::none};
    if (auto kind = kindOf(medium))
        return {*kind};
    if (lastMedium)
        return {*lastMedium};
    return {ConnectionKind::other};
}
