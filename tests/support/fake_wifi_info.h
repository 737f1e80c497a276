#pragma once

#include "core/errors/message_error.h"
#include "platform/wifi_info.h"

// The desktop's Wi-Fi facts as the test sets them; `fails` plays a query that breaks.
class FakeWifiInfo : public WifiInfo {
public:
    std::optional<QString> ssid;
    bool open = false;
    bool fails = false;
    int ssidQueries = 0;

    QCoro::Task<std::optional<QString>> currentSsid() override {
        ++ssidQueries;
        if (fails)
            throw MessageError(QStringLiteral("the Wi-Fi query broke"));
        co_return std::optional<QString>(ssid); // a copy: co_return moves from what it is given
    }
    QCoro::Task<bool> isCurrentNetworkOpen() override { co_return open; }
};
