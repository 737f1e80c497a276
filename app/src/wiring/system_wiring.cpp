// The composition of the desktop integration: the notification server and Wi-Fi facts of this
// desktop, the notification glue over the connection, the account and the router, the tray, the
// one quit path and what the root starts after its first frame.

#include "core/async/clock.h"
#include "core/async/spawn.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/account/providers/account_notifier.h"
#include "features/connection/connection_notifier.h"
#include "features/connection/stats_notifier.h"
#include "frame/router/router.h"
#include "frame/system/app_lock.h"
#include "frame/system/app_shutdown.h"
#include "frame/system/notification_notifier.h"
#include "frame/system/system_integration.h"
#include "frame/system/tray_service.h"
#include "platform/lifecycle_monitor.h"
#include "platform/network_manager_wifi_info.h"
#include "platform/notifications/dbus_notification_backend.h"
#include "platform/notifications/notification_service.h"
#include "shared/services/wifi_monitor_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

namespace {

// Turns a source's signal into a function that takes a callback and returns the connection, so the
// receiver can subscribe without knowing the source's type. The source is also the context object,
// so Qt drops the callback when the source goes; whoever subscribes must disconnect the returned
// handle if what the callback uses dies sooner.
template <typename Source, typename Signal>
std::function<QMetaObject::Connection(std::function<void()>)> subscriber(Source &source, Signal signal) {
    // Held weakly because the subscription may be made long after this call; once the source is
    // gone it yields an empty connection.
    QPointer<Source> ref(&source);
    return [ref, signal](std::function<void()> callback) {
        return ref ? QObject::connect(ref.data(), signal, ref.data(), std::move(callback))
                   : QMetaObject::Connection();
    };
}

} // namespace

std::unique_ptr<NotificationBackend> NotificationBackend::provide(AppScope &) {
    return std::make_unique<DBusNotificationBackend>();
}

// NetworkManager where the system bus has it; elsewhere every answer is "nothing".
std::unique_ptr<WifiInfo> WifiInfo::provide(AppScope &) {
    return std::make_unique<NetworkManagerWifiInfo>();
}

// The callbacks below capture these services by reference, so the services must outlive the
// notifier. Status, statistics, account and the traffic alert preference are read when a callback
// runs, not copied here.
std::unique_ptr<NotificationNotifier> NotificationNotifier::provide(AppScope &scope) {
    ConnectionNotifier &connection = scope.get<ConnectionNotifier>();
    StatsNotifier &stats = scope.get<StatsNotifier>();
    AccountNotifier &account = scope.get<AccountNotifier>();
    Router &router = scope.get<Router>();
    PreferenceStore &prefs = scope.get<PreferenceStore>();
    // Filled by position: the order must match the fields of Deps.
    return std::make_unique<NotificationNotifier>(Deps{
        scope.get<NotificationService>(),
        scope.get<WifiMonitorService>(),
        scope.clock(),
        [&connection] { return connection.status(); },
        subscriber(connection, &ConnectionNotifier::changed),
        [&stats] { return stats.state(); },
        [&account] { return account.state().account; },
        subscriber(account, &AccountNotifier::changed),
        [&connection] { return connection.disconnect(true); },
        [&connection] { return connection.autoConnect(); },
        [&router](const QString &path) { router.go(path); },
        [&prefs] { return prefs.get(Prefs::notifTrafficAlerts); },
    });
}

std::unique_ptr<AppShutdown> AppShutdown::provide(AppScope &scope) {
    ConnectionNotifier &connection = scope.get<ConnectionNotifier>();
    TrayService &tray = scope.get<TrayService>();
    // Disconnecting, removing the tray and ending the event loop are handed over as functions, so
    // AppShutdown decides when each one runs.
    return std::make_unique<AppShutdown>(Deps{
        scope.clock(),
        [&connection] { return connection.status(); },
        [&connection] { return connection.disconnect(true); },
        [&tray] { tray.dispose(); },
        [](int code) { QCoreApplication::exit(code); },
    });
}

std::unique_ptr<SystemIntegration> SystemIntegration::provide(AppScope &scope) {
    // The steps fetch their services from the scope when they run, not while this object is being
    // built, so the scope must stay alive as long as the steps can be called.
    AppScope *scopeRef = &scope;
    const auto showWindow = [](const QPointer<QWindow> &window) {
        if (!window)
            return;
        // Showing as normal brings back a hidden or minimised window but also ends a maximised
        // state; raising and asking for activation then bring it to the front.
        window->showNormal();
        window->raise();
        window->requestActivate();
    };
    // The window goes at once; the disconnect then runs to its limit before the loop ends.
    const auto quit = [scopeRef](const QPointer<QWindow> &window) {
        AppShutdown &shutdown = scopeRef->get<AppShutdown>();
        // The tray and the last step share this path, so a request that comes while a shutdown is
        // under way stops here and does not start another.
        if (shutdown.isQuitting())
            return;
        if (window)
            window->hide();
        // This function is not a coroutine and cannot await the shutdown, so the task is handed to
        // spawn.
        spawn(shutdown.quit(), QStringLiteral("APP"));
    };
    // One cell shared by the steps: the first fills it, and the tray and quit callbacks read it
    // when they are called. The shared pointer keeps the cell alive for them, while the inner
    // QPointer turns null once the window is destroyed, which both functions above check.
    auto window = std::make_shared<QPointer<QWindow>>();
    return std::make_unique<SystemIntegration>(SystemIntegration::Steps{
        [scopeRef, window](QWindow *w) {
            *window = w;
            // The lock is connected before the watch begins, so a state change reported as soon as
            // watching starts still reaches it.
            LifecycleMonitor &lifecycle = scopeRef->get<LifecycleMonitor>();
            AppLock &lock = scopeRef->get<AppLock>();
            QObject::connect(&lifecycle, &LifecycleMonitor::stateChanged, &lock, &AppLock::onLifecycle);
            lifecycle.watch(w);
        },
        [scopeRef, window, showWindow, quit](QWindow *) {
            ConnectionNotifier &connection = scopeRef->get<ConnectionNotifier>();
            scopeRef->get<TrayService>().init(TrayRef{
                [&connection] { return connection.status(); },
                subscriber(connection, &ConnectionNotifier::changed),
                [&connection](ServerModel server, VpnProtocol protocol) {
                    return connection.connect(std::move(server), protocol);
                },
                [&connection] { return connection.autoConnect(); },
                [&connection] { return connection.disconnect(true); },
                [window, showWindow] { showWindow(*window); },
                [window, quit] { quit(*window); },
            });
        },
        [scopeRef] { scopeRef->get<NotificationNotifier>(); },
        [window, quit] { quit(*window); },
    });
}
