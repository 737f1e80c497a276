#pragma once

#include "platform/wifi_info.h"

#include <QDBusConnection>
#include <QDBusObjectPath>

// The Wi-Fi facts from NetworkManager on the system bus: the active access point of the first
// Wi-Fi device that has one. Where NetworkManager is absent every answer is "nothing".
//
//   access point  Ssid (bytes) -> the name (invalid UTF-8 or empty: none)
//                 Flags & 0x1 (privacy), WpaFlags, RsnFlags all 0 -> open
class NetworkManagerWifiInfo : public WifiInfo {
public:
    explicit NetworkManagerWifiInfo(QDBusConnection bus = QDBusConnection::systemBus());

    QCoro::Task<std::optional<QString>> currentSsid() override;
    QCoro::Task<bool> isCurrentNetworkOpen() override;

    // The name of an access point's raw Ssid; none when empty or not valid UTF-8.
    static std::optional<QString> ssidName(const QByteArray &ssid);
    static bool isOpen(uint flags, uint wpaFlags, uint rsnFlags);

private:
    QCoro::Task<std::optional<QDBusObjectPath>> activeAccessPoint();
    QCoro::Task<std::optional<QVariant>> property(QString path, QString interface, QString name);

    QDBusConnection m_bus;
};
