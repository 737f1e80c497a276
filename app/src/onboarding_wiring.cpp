// Where the onboarding meets the rest of the app: the catalogue and the connection behind the
// auto-connect step, the platform behind the permission steps, and the router's `go`.

#include "core/async/clock.h"
#include "core/channel/vpn_service.h"
#include "core/connection/connection_notifier.h"
#include "core/router/router.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "features/onboarding/providers/auto_connect_notifier.h"
#include "features/onboarding/providers/auto_connect_services.h"
#include "features/onboarding/providers/introduction_notifier.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "features/onboarding/providers/permission_platform.h"
#include "features/onboarding/providers/permission_steps_notifier.h"
#include "features/servers/providers/servers_notifier.h"

namespace {

// The servers and connection notifiers as the auto-connect step sees them.
class CatalogueConnection : public AutoConnectServices {
public:
    CatalogueConnection(ServersNotifier &servers, ConnectionNotifier &connection)
        : m_servers(servers), m_connection(connection) {
        // Forwards a change only when the state itself differs: for Connecting, Connecting,
        // Connected after a Disconnected start, listeners get two signals. QObject::connect is
        // written in full because this class's own connect() hides it. With `this` as context, the
        // link ends with this object.
        QObject::connect(&m_connection, &ConnectionNotifier::changed, this, [this] {
            if (m_connection.status().state != m_lastState) {
                // Stored before the signal, so a change set off by a listener is compared with the
                // new state.
                m_lastState = m_connection.status().state;
                emit connectionStateChanged();
            }
        });
    }

    QCoro::Task<> refreshServers() override { return m_servers.refreshServers(); }
    QCoro::Task<std::optional<ServerModel>> selectBestServer() override {
        return m_servers.selectBestServer();
    }
    QCoro::Task<> connect(ServerModel server, VpnProtocol protocol) override {
        return m_connection.connect(std::move(server), protocol);
    }
    // Reads the notifier directly rather than m_lastState, so the answer is current even before
    // the changed handler has run.
    VpnConnectionState connectionState() const override { return m_connection.status().state; }

private:
    // Both are borrowed references and must outlive this object.
    ServersNotifier &m_servers;
    ConnectionNotifier &m_connection;
    // Starts from the state at construction, so a first change that leaves it the same is not
    // announced. It reads m_connection, which therefore has to be declared above it.
    VpnConnectionState m_lastState = m_connection.status().state;
};

// The router is looked up at each navigation, not when the function is made. The scope is captured
// by reference, so it must outlive every notifier that holds the function.
AutoConnectNotifier::Navigate routerGo(AppScope &scope) {
    return [&scope](const QString &path) { scope.get<Router>().go(path); };
}

} // namespace

std::unique_ptr<AutoConnectServices> AutoConnectServices::provide(AppScope &scope) {
    return std::make_unique<CatalogueConnection>(scope.get<ServersNotifier>(),
                                                 scope.get<ConnectionNotifier>());
}

// Asks the scope for the AutoConnectServices interface, so the notifier reaches servers and
// connection only through the adapter above.
std::unique_ptr<AutoConnectNotifier> AutoConnectNotifier::provide(AppScope &scope) {
    return std::make_unique<AutoConnectNotifier>(scope.get<AutoConnectServices>(),
                                                 scope.get<OnboardingNotifier>(), scope.get<Clock>(),
                                                 routerGo(scope));
}

// Picks the desktop implementation; the permission steps below ask only for the interface.
std::unique_ptr<PermissionPlatform> PermissionPlatform::provide(AppScope &scope) {
    return std::make_unique<DesktopPermissionPlatform>(scope.get<VpnService>(), scope.get<PreferenceStore>());
}

std::unique_ptr<PermissionStepsNotifier> PermissionStepsNotifier::provide(AppScope &scope) {
    return std::make_unique<PermissionStepsNotifier>(scope.get<PermissionPlatform>(),
                                                     scope.get<OnboardingNotifier>(), routerGo(scope));
}

std::unique_ptr<IntroductionNotifier> IntroductionNotifier::provide(AppScope &scope) {
    return std::make_unique<IntroductionNotifier>(scope.get<PreferenceStore>(), routerGo(scope));
}
