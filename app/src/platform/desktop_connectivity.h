#pragma once

#include "platform/connectivity.h"

#include <QNetworkInformation>

// Connectivity from QNetworkInformation: the NetworkManager backend where the system bus offers
// it, else the glib backend (reachability only, so every link reads as `other`).
//
// NetworkManager names the medium of its primary connection. When our own tunnel becomes the
// primary connection that medium turns Unknown although the link underneath did not change, so an
// Unknown medium while online keeps the last real medium: the tunnel never counts as a new network.
class DesktopConnectivity : public Connectivity {
    Q_OBJECT
public:
    DesktopConnectivity();

    std::optional<Kinds> currentKinds() const override;

    // The kinds for one reading of the platform; `lastMedium` is the last real medium seen.
    static Kinds kindsFor(QNetworkInformation::Reachability reachability,
                          QNetworkInformation::TransportMedium medium,
                          std::optional<ConnectionKind> lastMedium);
    static std::optional<ConnectionKind> kindOf(QNetworkInformation::TransportMedium medium);

private:
    void onPlatformChange();

    QNetworkInformation *m_info = nullptr;
    std::optional<ConnectionKind> m_lastMedium;
};
