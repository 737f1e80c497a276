// How the connection notifier is put together in the running app.

#include "core/channel/vpn_service.h"
#include "core/connection/connection_notifier.h"
#include "core/connection/connection_services.h"
#include "core/connection/fallback_chain.h"
#include "core/connection/health_check.h"
#include "core/connection/ip_address_lookup.h"
#include "core/connection/links_cache_source.h"
#include "core/connection/network_analyzer.h"
#include "core/connection/smart_protocol_selector.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "platform/android_widget_service.h"
#include "platform/connectivity.h"
#include "shared/services/kill_switch.h"

// The interface's own factory names the concrete lookup here; the returned pointer converts to the
// base type, so whoever asks for AddressLookup need not know which class answers.
std::unique_ptr<AddressLookup> AddressLookup::provide(AppScope &scope) {
    return IpAddressLookup::provide(scope);
}

// Unlike the shared services below, which come from scope.get, the links source is made by a
// create call and handed to the notifier through its parts.
std::unique_ptr<LinksSource> LinksSource::create(AppScope &scope) {
    return LinksCacheSource::create(scope);
}

std::unique_ptr<ConnectionNotifier> ConnectionNotifier::provide(AppScope &scope) {
    // Fetched ahead of the list because the notifier and its fallback chain must both work with
    // this same service and selector.
    VpnService &vpn = scope.get<VpnService>();
    SmartProtocolSelector &selector = scope.get<SmartProtocolSelector>();
    // Values are matched to the fields of Parts by position, and the braces evaluate them left to
    // right, so a reordered field needs the same move here.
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
                scope.get<KillSwitch>(),
                LinksSource::create(scope),
                std::make_shared<FallbackChain>(vpn, selector, scope.clock()),
                ConnectionMonitor::create(scope)};
    auto notifier = std::make_unique<ConnectionNotifier>(std::move(parts));
    // After a sign-out the next account must never connect with this one's cached links.
    QObject::connect(&scope.get<AuthNotifier>(), &AuthNotifier::signedOut, notifier.get(),
                     [n = notifier.get()] { n->clearCachedLinks(); });
    // Returning moves only the owning pointer, so the address captured above stays valid; as the
    // connection's context object, the notifier also ends that connection when it is destroyed.
    return notifier;
}
