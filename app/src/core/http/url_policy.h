#pragma once

#include <QHostAddress>
#include <QUrl>

// Whether a client may send the session to this base address: https anywhere, plain http only to
// this machine (the stand-ins), so session cookies never cross a network in the clear.
inline bool isSecureOrLoopback(const QUrl &url) {
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}
