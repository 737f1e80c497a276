#pragma once

#include <QString>

#include <memory>
#include <optional>

class AppScope;

// Home-screen status tile updater. The desktop has no such tile: both calls do nothing, and the
// connection code calls them all the same so that it reads the same on every platform.
class AndroidWidgetService {
public:
    void updateWidgetState(bool isConnected, const std::optional<QString> &serverName = std::nullopt,
                           const std::optional<QString> &serverCountry = std::nullopt,
                           const std::optional<QString> &ipAddress = std::nullopt);
    void clearWidgetState();

    static std::unique_ptr<AndroidWidgetService> provide(AppScope &scope);
};
