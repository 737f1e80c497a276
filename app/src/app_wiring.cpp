// The composition root: every provide() that picks an implementation of an interface or ties
// one feature to another lives here, and this is the only file that reads AppScope::current()
// (for the objects QML creates by itself). Everything else receives its dependencies.

#include "core/async/clock.h"
#include "core/async/window_frame_scheduler.h"
#include "core/channel/local_socket_messenger.h"
#include "core/channel/vpn_service.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "data/services/api_service.h"
#include "data/services/cache_service.h"
#include "data/services/keychain_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/sign_in_client.h"
#include "data/services/tcp_prober.h"
#include "features/account/providers/account_notifier.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/password_recovery.h"
#include "features/auth/providers/trial_sign_up.h"
#include "features/connection/connection_notifier.h"
#include "features/connection/connection_services.h"
#include "features/connection/fallback_chain.h"
#include "features/connection/health_check.h"
#include "features/connection/ip_address_lookup.h"
#include "features/connection/ip_service.h"
#include "features/connection/links_cache_source.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/smart_protocol_selector.h"
#include "features/connection/socket_network_probes.h"
#include "features/connection/stats_connection_monitor.h"
#include "features/connection/stats_notifier.h"
#include "features/connection/stats_tracker.h"
#include "features/connection/streaming_mode_notifier.h"
#include "features/connection/trace_latency_probe.h"
#include "features/diagnostics/providers/diagnostics_controller.h"
#include "features/diagnostics/providers/leak_screen_controllers.h"
#include "features/diagnostics/providers/leak_test_notifier.h"
#include "features/diagnostics/providers/speed_test_notifier.h"
#include "features/home/providers/dashboard_mode_notifier.h"
#include "features/home/providers/home_controller.h"
#include "features/home/providers/rating_sheet_controller.h"
#include "features/home/providers/xray_download_controller.h"
#include "features/home/utils/narrative_script.h"
#include "features/onboarding/providers/auto_connect_notifier.h"
#include "features/onboarding/providers/introduction_notifier.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "features/onboarding/providers/permission_platform.h"
#include "features/onboarding/providers/permission_steps_notifier.h"
#include "features/servers/models/server_quick_card_model.h"
#include "features/servers/models/server_sheet_model.h"
#include "features/servers/providers/server_connection.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_recommendation_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "features/support/providers/support_notifier.h"
#include "frame/router/router.h"
#include "frame/router/session_source.h"
#include "frame/router/splash_controller.h"
#include "platform/android_widget_service.h"
#include "platform/desktop_connectivity.h"
#include "platform/google/authorization_browser.h"
#include "platform/google/loopback_google_sign_in.h"
#include "platform/unavailable_local_authenticator.h"
#include "platform/xray_binary_manager.h"
#include "shared/providers/connection_reader.h"
#include "shared/providers/real_address.h"
#include "shared/providers/theme_controller.h"
#include "shared/services/haptics.h"
#include "shared/services/kill_switch.h"
#include "shared/services/link_opener.h"
#include "shared/services/snackbar_queue.h"
#include "shared/services/tutorial_target_registry.h"
#include "wiring/auth_session_source.h"
#include "wiring/catalogue_connection.h"
#include "wiring/data_servers_backend.h"
#include "wiring/follow_owner.h"

#include <QPointer>

// Implementations of the ground's and the platform's interfaces.

std::unique_ptr<Clock> Clock::provide(AppScope &) {
    // The system clock holds no dependency on the scope, so the parameter stays unnamed. Code that
    // wants virtual time in a test needs a different Clock in the scope and no change in the
    // classes that take one.
    return std::make_unique<SystemClock>();
}

std::unique_ptr<FrameScheduler> FrameScheduler::provide(AppScope &scope) {
    return std::make_unique<WindowFrameScheduler>(scope.clock());
}

std::unique_ptr<ChannelMessenger> ChannelMessenger::provide(AppScope &scope) {
    // The messenger is given the socket's name when it is built; it doesn't look at Endpoints
    // again through this call, so the endpoints must be settled before something first asks for
    // the messenger.
    return std::make_unique<LocalSocketMessenger>(scope.get<Endpoints>().engineSocket);
}

// The connection feature.

std::unique_ptr<HealthCheck> HealthCheck::provide(AppScope &scope) {
    // The same traceUrl also feeds the latency probe and the DNS leak test below, so changing that
    // endpoint moves all three together.
    return std::make_unique<TraceHealthCheck>(scope.get<Endpoints>().traceUrl, scope.clock());
}

std::unique_ptr<NetworkProbes> NetworkProbes::provide(AppScope &scope) {
    const Endpoints &e = scope.get<Endpoints>();
    // Targets is filled by position: host, TCP host, TCP port, connectivity URL. The two hosts sit
    // side by side, so a swap could go unnoticed by the compiler; keep the order of the struct's
    // fields.
    return std::make_unique<SocketNetworkProbes>(
        scope.clock(),
        SocketNetworkProbes::Targets{e.probeHost, e.probeTcpHost, e.probeTcpPort, e.connectivityUrl});
}

std::unique_ptr<ConnectionMonitor> ConnectionMonitor::create(AppScope &scope) {
    // Unlike a provide(), each call to create() builds a new tracker and a new monitor around it,
    // while the StatsNotifier comes from the scope and is shared. The caller owns the result; here
    // that is the connection notifier, which receives it in its Parts.
    return std::make_unique<StatsConnectionMonitor>(StatsTracker::create(scope), scope.get<StatsNotifier>());
}

std::unique_ptr<LatencyProbe> LatencyProbe::provide(AppScope &scope) {
    return std::make_unique<TraceLatencyProbe>(scope.clock(), scope.get<Endpoints>().traceUrl);
}

std::unique_ptr<AddressLookup> AddressLookup::provide(AppScope &scope) {
    // Called directly and not through scope.get, so the object configured here is the very one
    // returned, and the callback is in place before anything can use the lookup. Returning it
    // converts the pointer to the AddressLookup interface. The callback keeps a reference to
    // RealAddress, which therefore has to live as long as the lookup can call it.
    auto lookup = IpAddressLookup::provide(scope);
    // The full map places the person by the country of their real address.
    lookup->setRealAddressSeen([&real = scope.get<RealAddress>()](const IpInfo &info) {
        // An answer without a country passes an empty string on instead of being skipped, so it
        // replaces what was set before: a lookup giving "DE" followed by one giving no country
        // ends with an empty country.
        real.setCountry(info.country.value_or(QString()));
    });
    return lookup;
}

std::unique_ptr<LinksSource> LinksSource::create(AppScope &scope) {
    return LinksCacheSource::create(scope);
}

std::unique_ptr<ConnectionNotifier> ConnectionNotifier::provide(AppScope &scope) {
    // The VPN service and the selector are named because they are used twice, in Parts and in the
    // fallback chain. Both places must work on the same objects, or the chain would act on a
    // different tunnel from the one the notifier follows.
    VpnService &vpn = scope.get<VpnService>();
    SmartProtocolSelector &selector = scope.get<SmartProtocolSelector>();
    // The values follow the order of the fields in Parts, and a braced list is evaluated from left
    // to right, so a dependency that doesn't exist yet is made in this order. The links source,
    // the fallback chain and the monitor are created for this notifier alone; the others are
    // borrowed from the scope and must outlive it.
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
    // The connection below keeps a plain pointer to the notifier. That stays valid after the
    // return, since moving a unique_ptr hands over ownership without moving the object. The
    // notifier is also the connection's context, so Qt drops the connection when the notifier is
    // destroyed.
    auto notifier = std::make_unique<ConnectionNotifier>(std::move(parts));
    // After a sign-out the next account must never connect with this one's cached links.
    QObject::connect(&scope.get<AuthNotifier>(), &AuthNotifier::signedOut, notifier.get(),
                     [n = notifier.get()] { n->clearCachedLinks(); });
    return notifier;
}

std::unique_ptr<StreamingModeNotifier> StreamingModeNotifier::provide(AppScope &scope) {
    return std::make_unique<StreamingModeNotifier>(
        scope.get<ConnectionNotifier>(), scope.get<ServersNotifier>(), scope.get<PreferenceStore>());
}

// QML can call only a constructor that takes a parent, so this one fetches the dependencies and
// delegates to the full constructor. AppScope::current() is dereferenced without a test: a scope
// must be current before QML creates this object, and the same holds for the other QML
// constructors in this file.
NarrativeScript::NarrativeScript(QObject *parent)
    : NarrativeScript(AppScope::current()->clock(), AppScope::current()->get<Haptics>(), parent) {}

// The diagnostics read the connection through this.
namespace {
// Narrows the connection notifier to a plain snapshot, so that the diagnostics depend on neither
// the notifier nor its status type. It keeps no copy and subscribes to nothing: a caller that
// wants newer values has to ask again.
class NotifierConnectionReader : public ConnectionReader {
public:
    explicit NotifierConnectionReader(ConnectionNotifier &notifier) : m_notifier(notifier) {}
    ConnectionSnapshot snapshot() const override {
        const ConnectionStatus &s = m_notifier.status();
        // The protocol label is filled in only while connected, but both addresses are passed on
        // as they stand in either case. A disconnected status with a known real address gives
        // {false, vpnIp, realIp, ""}, so readers must test the connected flag and not infer it
        // from an address.
        return {s.isConnected(), s.vpnIp, s.realIp, s.isConnected() ? s.activeProtocolLabel() : QString()};
    }

private:
    // Borrowed, not owned. The provider below fetches the notifier from the scope before it builds
    // the reader, so the notifier is the older of the two.
    ConnectionNotifier &m_notifier;
};
} // namespace

std::unique_ptr<ConnectionReader> ConnectionReader::provide(AppScope &scope) {
    return std::make_unique<NotifierConnectionReader>(scope.get<ConnectionNotifier>());
}

// The home screen's own controllers, made by QML with the screen and its sheets.

HomeController::HomeController(QObject *parent)
    : HomeController(
          [] {
              // A lambda called on the spot lets the scope be looked up once and named inside an
              // initializer list, where statements can't stand. It runs before the full
              // constructor, so each service listed exists by the time that constructor's body
              // starts.
              AppScope &scope = *AppScope::current();
              // Bound to a reference that the last service captures. The colour is read from the
              // theme at each call and not stored here, so a call after a theme change returns the
              // new colour.
              ThemeController &theme = scope.get<ThemeController>();
              return Services{scope.get<HomeConnection>(),
                              scope.get<DashboardModeNotifier>(),
                              scope.get<PreferenceStore>(),
                              scope.clock(),
                              scope.get<FrameScheduler>(),
                              scope.get<Haptics>(),
                              scope.get<SnackbarQueue>(),
                              scope.get<TutorialTargetRegistry>(),
                              [&theme] { return theme.textSecondary(); }};
          }(),
          parent) {}

// The store page's address is passed in from Endpoints, which leaves the controller with no need
// to know the scope or the endpoints; a test can call the full constructor with any address.
RatingSheetController::RatingSheetController(QObject *parent)
    : RatingSheetController(AppScope::current()->clock(), AppScope::current()->get<Haptics>(),
                            AppScope::current()->get<LinkOpener>(),
                            AppScope::current()->get<Endpoints>().storePageUrl, parent) {}

XrayDownloadController::XrayDownloadController(QObject *parent)
    : XrayDownloadController(AppScope::current()->get<XrayBinaryManager>(), parent) {}

// The diagnostics screens' own controllers, made by QML.

DiagnosticsController::DiagnosticsController(QObject *parent)
    : DiagnosticsController(
          [] {
              AppScope &scope = *AppScope::current();
              const Endpoints &e = scope.get<Endpoints>();
              // Filled by position. The last two values are the IPv6 echo address and its
              // fallback, in that order, and the IPv6 leak screen below receives the same pair, so
              // both places test against the same hosts. The empty Timings that follows takes the
              // struct's default values.
              return Parts{scope.clock(),
                           scope.get<SpeedTestNotifier>(),
                           scope.get<LeakTestNotifier>(),
                           scope.get<ConnectionReader>(),
                           scope.get<KillSwitch>(),
                           scope.get<TcpProber>(),
                           scope.get<ServersNotifier>(),
                           scope.get<LinkOpener>(),
                           e.ipv6EchoUrl,
                           e.ipv6EchoFallbackUrl};
          }(),
          Timings{}, parent) {}

// Services takes the trace address first and the primary IP information address second. Only those
// two strings come from Endpoints; the connection state comes through the ConnectionReader, as it
// does for the other diagnostics.
DnsLeakTestController::DnsLeakTestController(QObject *parent)
    : DnsLeakTestController(AppScope::current()->clock(), AppScope::current()->get<ConnectionReader>(),
                            Services{AppScope::current()->get<Endpoints>().traceUrl,
                                     AppScope::current()->get<Endpoints>().ipInfoPrimaryUrl},
                            Timings{}, parent) {}

Ipv6LeakTestController::Ipv6LeakTestController(QObject *parent)
    : Ipv6LeakTestController(AppScope::current()->clock(), AppScope::current()->get<ConnectionReader>(),
                             Services{AppScope::current()->get<Endpoints>().ipv6EchoUrl,
                                      AppScope::current()->get<Endpoints>().ipv6EchoFallbackUrl},
                             Timings{}, parent) {}

// The server sheet's and the server cards' own models, made by QML.

ServerSheetModel::ServerSheetModel(QObject *parent)
    : ServerSheetModel(
          [] {
              AppScope &scope = *AppScope::current();
              // The sheet and the quick card below take the server connection, the pings and the
              // recommendation from the same scope, so a ping measured for one is there for the
              // other to read.
              return Parts{scope.get<ServersNotifier>(),
                           scope.get<ServerPingNotifier>(),
                           scope.get<ServerRecommendationNotifier>(),
                           scope.get<ServerConnection>(),
                           scope.get<Haptics>(),
                           scope.get<SnackbarQueue>()};
          }(),
          parent) {}

ServerQuickCardModel::ServerQuickCardModel(QObject *parent)
    : ServerQuickCardModel(AppScope::current()->get<ServerConnection>(),
                           AppScope::current()->get<ServerRecommendationNotifier>(),
                           AppScope::current()->get<ServerPingNotifier>(), parent) {}

// Data and platform services.

std::unique_ptr<SecureStore> SecureStore::provide(AppScope &) {
    return std::make_unique<KeychainSecureStore>();
}

std::unique_ptr<TcpProber> TcpProber::provide(AppScope &) {
    return std::make_unique<SocketTcpProber>();
}

std::unique_ptr<Connectivity> Connectivity::provide(AppScope &) {
    return std::make_unique<DesktopConnectivity>();
}

// No local authentication on this desktop: the app lock stays off and its switch hidden.
std::unique_ptr<LocalAuthenticator> LocalAuthenticator::provide(AppScope &) {
    return std::make_unique<UnavailableLocalAuthenticator>();
}

std::unique_ptr<AuthorizationBrowser> AuthorizationBrowser::provide(AppScope &) {
    return std::make_unique<SystemAuthorizationBrowser>();
}

std::unique_ptr<GoogleSignIn> GoogleSignIn::provide(AppScope &scope) {
    const Endpoints &endpoints = scope.get<Endpoints>();
    // Four settings filled by position: client id, client secret, authorize address, token
    // address. Keep the order, as a swapped pair may still compile and fail only during a sign-in.
    // The settings are moved into the sign-in object, while the browser is borrowed from the
    // scope.
    LoopbackGoogleSignIn::Settings settings{endpoints.googleClientId, endpoints.googleClientSecret,
                                            endpoints.googleAuthorizeUrl, endpoints.googleTokenUrl};
    return std::make_unique<LoopbackGoogleSignIn>(std::move(settings), scope.get<AuthorizationBrowser>(),
                                                  scope.clock());
}

// The catalogue, which measures through the connection's IP service.

std::unique_ptr<ServersBackend> ServersBackend::provide(AppScope &scope) {
    return std::make_unique<DataServersBackend>(scope.get<ApiService>(), scope.get<IpService>(),
                                                scope.get<CacheService>());
}

std::unique_ptr<ServersNotifier> ServersNotifier::provide(AppScope &scope) {
    // The clock first: made before the backend, it is destroyed after it, as the catalogue needs.
    Clock &clock = scope.clock();
    // C++ leaves the order in which function arguments are evaluated open. That is why the clock
    // has its own statement above: written inline as the last argument, it could be made after the
    // backend and so be destroyed before it.
    return std::make_unique<ServersNotifier>(scope.get<ServersBackend>(), scope.get<PreferenceStore>(),
                                             scope.get<TcpProber>(), clock);
}

// The account: its fallback reads the signed-in user, a deletion ends with the sign-out, and
// every change of user empties it (loading anew for the next person).

namespace {

// Acts on the two settled states only. With any other status the account is left untouched, so
// what it holds isn't emptied while the sign-in state is still undecided. The user is passed only
// when authenticated; a sign-out passes none.
void followSignIn(AccountNotifier &account, const AuthState &auth) {
    if (auth.status == AuthStatus::Authenticated)
        account.userChanged(true, auth.user);
    else if (auth.status == AuthStatus::Unauthenticated)
        account.userChanged(false, std::nullopt);
}

} // namespace

std::unique_ptr<AccountNotifier> AccountNotifier::provide(AppScope &scope) {
    AuthNotifier &auth = scope.get<AuthNotifier>();
    // The callbacks below hold this guarded pointer and not the reference, because they may be
    // called when the notifier is already gone. It then reads as null, and each callback falls
    // back to a harmless answer.
    QPointer<AuthNotifier> authRef(&auth);
    auto account = std::make_unique<AccountNotifier>(Deps{
        scope.get<SignInClient>(),
        scope.get<SecureStore>(),
        scope.clock(),
        [authRef]() -> std::optional<UserModel> { return authRef ? authRef->state().user : std::nullopt; },
        [authRef]() -> QCoro::Task<> {
            // The caller awaits the result, so a missing notifier still has to yield a task: a
            // small coroutine that finishes at once. It captures nothing, so it doesn't matter
            // that its lambda object is gone at the end of the statement.
            if (!authRef)
                return []() -> QCoro::Task<> { co_return; }();
            // The task is passed on without co_await, which keeps this lambda an ordinary
            // function. As a coroutine its frame would refer to captures held by the lambda
            // object, and those could be gone when it resumed.
            return authRef->logout();
        },
    });
    AccountNotifier *raw = account.get();
    // The account is the connection's context, so the raw pointer is never used after the account
    // is destroyed. Connecting alone would miss a person who signed in earlier, as no signal comes
    // for a state already reached; the direct call below covers that case.
    QObject::connect(&auth, &AuthNotifier::changed, raw, [raw, authRef] {
        if (authRef)
            followSignIn(*raw, authRef->state());
    });
    // Loads at once when someone is signed in already; otherwise at the sign-in.
    followSignIn(*raw, auth.state());
    return account;
}

// Support: the ticket list loads as soon as something first reads it while someone is signed in;
// each ticket's thread loads at its first opening. Both go through the sign-in client, whose
// session names the person, and both forget what they hold when the person changes.

std::unique_ptr<SupportNotifier> SupportNotifier::provide(AppScope &scope) {
    auto support = std::make_unique<SupportNotifier>(scope.get<SignInClient>(), scope.clock());
    // Receives the plain pointer before ownership passes to the caller. The object keeps its
    // address when the unique_ptr is returned, so the link made here stays good; the same holds
    // for the ticket details.
    followOwner(scope.get<AuthNotifier>(), support.get());
    return support;
}

std::unique_ptr<TicketDetails> TicketDetails::provide(AppScope &scope) {
    auto details = std::make_unique<TicketDetails>(scope.get<SignInClient>(), scope.clock());
    followOwner(scope.get<AuthNotifier>(), details.get());
    return details;
}

// The frame: the router and the splash read the sign-in state and the onboarding.

std::unique_ptr<SessionSource> SessionSource::provide(AppScope &scope) {
    return std::make_unique<AuthSessionSource>(scope.get<AuthNotifier>());
}

std::unique_ptr<Router> Router::provide(AppScope &scope) {
    // Session and onboarding are fetched before the router is made, because its two functions
    // capture them by reference and they have to outlive it. The functions ask for the current
    // value at each call, so the router is never handed a stored answer.
    SessionSource &session = scope.get<SessionSource>();
    OnboardingNotifier &onboarding = scope.get<OnboardingNotifier>();
    auto router = std::make_unique<Router>(Deps{[&session] { return session.phase(); },
                                                [&onboarding] { return onboarding.shouldShowOnboarding(); }});
    // Only a session change triggers a refresh from here. A change in the onboarding answer takes
    // effect when the router next calls its second function, for instance at a refresh or when a
    // step navigates.
    QObject::connect(&session, &SessionSource::changed, router.get(), &Router::refresh);
    return router;
}

// The onboarding: the auto-connect step drives the catalogue and the connection; every step moves
// on through the router.

namespace {
std::function<void(const QString &)> routerGo(AppScope &scope) {
    // Looks the router up when the function is called and not when it is made. A step can thus be
    // built without building the router, whose own provider asks for the onboarding. The scope is
    // captured by reference, so the function must not be called after the scope is gone.
    return [&scope](const QString &path) { scope.get<Router>().go(path); };
}
} // namespace

std::unique_ptr<AutoConnectServices> AutoConnectServices::provide(AppScope &scope) {
    // The auto-connect step sees the catalogue and the connection only through this interface, so
    // it can be run in a test with neither of them.
    return std::make_unique<CatalogueConnection>(scope.get<ServersNotifier>(),
                                                 scope.get<ConnectionNotifier>());
}

std::unique_ptr<AutoConnectNotifier> AutoConnectNotifier::provide(AppScope &scope) {
    return std::make_unique<AutoConnectNotifier>(scope.get<AutoConnectServices>(),
                                                 scope.get<OnboardingNotifier>(), scope.get<Clock>(),
                                                 routerGo(scope));
}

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

SplashController::SplashController(QObject *parent)
    : SplashController(AppScope::current()->get<SessionSource>(),
                       AppScope::current()->get<OnboardingNotifier>(), AppScope::current()->get<Router>(),
                       parent) {}

// The sign-in screens' own flows, connected to the authentication notifier of the current scope.
// Kept as plain functions in the flows so that they can be tested without a scope.

namespace {

// Signs up through the notifier and tells whether the account was created, whatever became of
// the sign-in that follows it. Not a capturing coroutine lambda: its frame would outlive the
// lambda object that holds the captures.
QCoro::Task<bool> signUpThrough(QPointer<AuthNotifier> auth, QString name, QString email, QString password) {
    // The parameters are taken by value so that the coroutine's frame owns them across the wait;
    // references could dangle once the caller moves on. A notifier that no longer exists counts as
    // no account created.
    if (!auth)
        co_return false;
    // The frame holds the flag; the connection is gone before the frame is.
    auto created = std::make_shared<bool>(false);
    // Used for the comparison only; registerAccount still gets the text as typed. An address typed
    // with a trailing space therefore matches a signal that carries it without the space.
    const QString address = email.trimmed();
    // Connected before the registration starts, because a QCoro task runs at once up to its first
    // suspension and the signal could otherwise be missed. The lambda shares ownership of the
    // flag, so it never writes to freed memory.
    const QMetaObject::Connection connection =
        QObject::connect(auth.data(), &AuthNotifier::accountCreated, auth.data(),
                         [created, address](const QString &createdFor) {
                             // The notifier is shared, so the signal may concern another sign-up.
                             // Comparing addresses keeps that one from being reported as this
                             // one's success.
                             if (createdFor == address)
                                 *created = true;
                         });
    co_await auth->registerAccount(name, email, password);
    // Without this, each attempt would leave one more lambda on the long-lived notifier. After the
    // wait the guarded pointer is not dereferenced, and disconnecting by handle is harmless if the
    // notifier was destroyed meanwhile.
    QObject::disconnect(connection);
    co_return *created;
}

PasswordRecovery::SendReset sendResetThroughAuth() {
    // The current scope is read once, when the function is made, and not at each call. The
    // function stays tied to that scope's notifier even if another scope becomes current later.
    QPointer<AuthNotifier> auth(&AppScope::current()->get<AuthNotifier>());
    return [auth](QString email) -> QCoro::Task<bool> {
        // A missing notifier answers false, the same as a reset that was not sent, so the caller
        // needs no separate case for it.
        if (!auth)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return auth->forgotPassword(std::move(email));
    };
}

TrialSignUp::Deps trialDepsThroughAuth() {
    QPointer<AuthNotifier> auth(&AppScope::current()->get<AuthNotifier>());
    // Designated initializers must follow the order in which Deps declares its fields. The
    // generator is left empty on purpose of the list, so no custom one is supplied from here.
    return {
        .signUp =
            [auth](QString name, QString email, QString password) {
                // Hands a copy of the guarded pointer to the coroutine's own frame, so the sign-up
                // can go on even if the Deps holding this lambda are destroyed while it waits.
                return signUpThrough(auth, std::move(name), std::move(email), std::move(password));
            },
        .signIn = [auth](QString email, QString password) -> QCoro::Task<> {
            // This task carries no value, so with the notifier gone it simply finishes; the
            // sign-up above answers false in the same situation.
            if (!auth)
                return []() -> QCoro::Task<> { co_return; }();
            return auth->login(std::move(email), std::move(password));
        },
        .clearError =
            [auth] {
                if (auth)
                    auth->clearError();
            },
        .generator = {},
    };
}

} // namespace

PasswordRecovery::PasswordRecovery(QObject *parent) : PasswordRecovery(sendResetThroughAuth(), parent) {}

// The dependencies are collected while the object is being constructed, so the scope must be
// current at that moment; later calls go through the captured pointer and don't need it.
TrialSignUp::TrialSignUp(QObject *parent) : TrialSignUp(trialDepsThroughAuth(), parent) {}
