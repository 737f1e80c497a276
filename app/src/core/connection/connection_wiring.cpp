// How the connection notifier is put together in the running app.

#include "core/channel/vpn_service.h"
#include "core/connection/connection_notifier.h"
#include "core/connection/connection_services.h"
#include "core/connection/fallback_chain.h"
#include "core/connection/health_check.h"
#include "core/connection/ip_service.h"
#include "core/connection/links_cache.h"
#include "core/connection/network_analyzer.h"
#include "core/connection/smart_protocol_selector.h"
#include "core/scope/app_scope.h"
#include "data/services/api_service.h"
#include "data/services/preference_store.h"
#include "data/services/storage_service.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "platform/android_widget_service.h"
#include "platform/connectivity.h"
#include "shared/services/debug_log.h"

namespace {

class IpAddressLookup : public AddressLookup {
public:
    explicit IpAddressLookup(IpService &ip) : m_ip(ip) {}
    QCoro::Task<std::optional<QString>> fetchRealIp(bool forceRefresh) override {
        auto lookup = m_ip.fetchRealIp(forceRefresh);
        const auto info = co_await std::move(lookup);
        co_return info ? std::optional<QString>(info->ip) : std::nullopt;
    }
    QCoro::Task<std::optional<QString>> fetchVpnIp() override {
        auto lookup = m_ip.fetchVpnIp();
        const auto info = co_await std::move(lookup);
        co_return info ? std::optional<QString>(info->ip) : std::nullopt;
    }
    void invalidate() override { m_ip.invalidate(); }

private:
    IpService &m_ip;
};

// The notifier's own links cache; the data client and the storage service are read through the
// scope when needed, a provider that fails counting as absent.
class CachedLinksSource : public LinksSource {
public:
    explicit CachedLinksSource(AppScope &scope) : m_scope(scope), m_cache(scope.clock()) {}
    QCoro::Task<VpnLinks> getLinks(QString serverId) override {
        AppScope *scope = &m_scope;
        LinksCache::ApiGetter getApi = [scope]() -> QCoro::Task<ApiService *> {
            co_return provided<ApiService>(*scope);
        };
        LinksCache::StorageGetter getStorage = [scope]() -> QCoro::Task<StorageService *> {
            co_return provided<StorageService>(*scope);
        };
        auto fetch = m_cache.getLinks(std::move(getApi), std::move(getStorage), serverId);
        co_return co_await std::move(fetch);
    }
    void clear() override { m_cache.clear(); }

private:
    template <typename T> static T *provided(AppScope &scope) {
        try {
            return &scope.get<T>();
        } catch (const std::exception &e) {
            DebugLog::instance().error(QStringLiteral("VPN"), QStringLiteral("Servicio no disponible"), e);
            return nullptr;
        }
    }

    AppScope &m_scope;
    LinksCache m_cache;
};

} // namespace

std::unique_ptr<AddressLookup> AddressLookup::provide(AppScope &scope) {
    return std::make_unique<IpAddressLookup>(scope.get<IpService>());
}

std::unique_ptr<LinksSource> LinksSource::create(AppScope &scope) {
    return std::make_unique<CachedLinksSource>(scope);
}

std::unique_ptr<ConnectionNotifier> ConnectionNotifier::provide(AppScope &scope) {
    VpnService &vpn = scope.get<VpnService>();
    SmartProtocolSelector &selector = scope.get<SmartProtocolSelector>();
    Parts parts{scope.clock(),
                vpn,
                scope.get<AddressLookup>(),
                scope.get<PreferenceStore>(),
                scope.get<ServersNotifier>(),
                selector,
                scope.get<NetworkAnalyzer>(),
                scope.get<Connectivity>(),
                scope.get<AndroidWidgetService>(),
                scope.get<HealthCheck>(),
                LinksSource::create(scope),
                std::make_shared<FallbackChain>(vpn, selector, scope.clock()),
                ConnectionMonitor::create(scope)};
    auto notifier = std::make_unique<ConnectionNotifier>(std::move(parts));
    // After a sign-out the next account must never connect with this one's cached links.
    QObject::connect(&scope.get<AuthNotifier>(), &AuthNotifier::signedOut, notifier.get(),
                     [n = notifier.get()] { n->clearCachedLinks(); });
    return notifier;
}
