#pragma once

#include <QString>

#include <optional>

// The public address the device shows to the internet, as a lookup service reported it.
struct IpInfo {
    QString ip; // never empty; always a valid IPv4 or IPv6 address
    std::optional<QString> country;
    std::optional<QString> isp;

    // "IpInfo(ip: " + ip + ", country: " + country + ", isp: " + isp + ")"
    QString toString() const {
        return QStringLiteral("IpInfo(ip: %1, country: %2, isp: %3)")
            .arg(ip, country.value_or(QStringLiteral("null")), isp.value_or(QStringLiteral("null")));
    }
    bool operator==(const IpInfo &) const = default;
};
