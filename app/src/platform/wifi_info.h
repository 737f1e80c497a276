#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;

// What the desktop tells about the Wi-Fi network the machine is on. Where it tells nothing, the
// name is none and the network never reads as open, so nobody is warned on a guess.
class WifiInfo {
public:
    virtual ~WifiInfo() = default;
    // The current Wi-Fi network's name; none when not on Wi-Fi or when the desktop cannot tell.
    virtual QCoro::Task<std::optional<QString>> currentSsid() = 0;
    // True only when the desktop reports the current access point as unencrypted.
    virtual QCoro::Task<bool> isCurrentNetworkOpen() = 0;

    static std::unique_ptr<WifiInfo> provide(AppScope &scope);
};

// A desktop that offers neither answer.
class NoWifiInfo : public WifiInfo {
public:
    QCoro::Task<std::optional<QString>> currentSsid() override { co_return std::nullopt; }
    QCoro::Task<bool> isCurrentNetworkOpen() override { co_return false; }
};
