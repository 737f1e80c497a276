/*
 * Binds C++ classes to QML names through compile-time metadata; the structs hold no data and no
 * code here creates one. When an engine first needs an element, Qt calls the struct's create
 * function if it has one, and that leads through scopeSingleton() to the current AppScope. Without
 * create, the engine builds the object itself. Either way the engine then keeps the same pointer
 * for that element, so the scope has to be set before QML first uses an element that has create.
 * The string in QML_NAMED_ELEMENT is what QML files write, and it often differs from the class
 * name.
 */
#pragma once

// The whole QML surface of the module Qorvane.App that C++ provides as singletons, in one place:
// each small foreign type below gives a class its QML name. A singleton over a scope object hands
// QML the object of the current scope (set by start-up, or by a test), which keeps owning it; a
// stateless one is made by the engine. Creatable types (a screen's own flow objects) and value
// types keep their registration beside their class.

#include "core/l10n/string_table.h"
#include "core/scope/app_scope.h"
#include "features/account/providers/account_notifier.h"
#include "features/account/providers/connection_history_notifier.h"
#include "features/account/providers/sessions_notifier.h"
#include "features/account/providers/two_factor_notifier.h"
#include "features/account/providers/usage_stats_notifier.h"
#include "features/account/utils/account_details_format.h"
#include "features/account/utils/account_format.h"
#include "features/account/utils/usage_chart.h"
#include "features/auth/providers/auth_links.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/utils/auth_validators.h"
#include "features/auth/widgets/auth_palette.h"
#include "features/connection/connection_notifier.h"
#include "features/connection/stats_notifier.h"
#include "features/connection/streaming_mode_notifier.h"
#include "features/diagnostics/providers/leak_test_notifier.h"
#include "features/diagnostics/providers/speed_test_notifier.h"
#include "features/home/providers/dashboard_mode_notifier.h"
#include "features/home/utils/background_glow.h"
#include "features/home/utils/banner_rules.h"
#include "features/home/utils/connection_quality_rules.h"
#include "features/home/utils/gesture_hint.h"
#include "features/home/utils/home_status.h"
#include "features/home/utils/simple_dashboard_rules.h"
#include "features/onboarding/providers/auto_connect_notifier.h"
#include "features/onboarding/providers/introduction_notifier.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "features/onboarding/providers/permission_steps_notifier.h"
#include "features/onboarding/widgets/onboarding_art.h"
#include "features/servers/models/server_list_model.h"
#include "features/servers/providers/favorites_notifier.h"
#include "features/servers/providers/server_map_config.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_recommendation_notifier.h"
#include "features/servers/providers/server_tab.h"
#include "features/servers/providers/servers_notifier.h"
#include "features/servers/utils/map_screen_layout.h"
#include "features/servers/utils/server_tile_style.h"
#include "features/servers/widgets/server_latency.h"
#include "features/servers/widgets/server_load.h"
#include "features/settings/providers/changelog.h"
#include "features/settings/providers/debug_log_view.h"
#include "features/settings/providers/dns_choice.h"
#include "features/settings/providers/dns_probe.h"
#include "features/settings/providers/kill_switch_demo.h"
#include "features/settings/providers/notification_prefs_notifier.h"
#include "features/settings/providers/protocol_choice.h"
#include "features/settings/providers/settings_actions.h"
#include "features/settings/providers/settings_labels.h"
#include "features/settings/providers/settings_mode_notifier.h"
#include "features/settings/providers/settings_notifier.h"
#include "features/settings/providers/split_tunnel_notifier.h"
#include "features/settings/providers/trusted_networks_notifier.h"
#include "features/support/providers/support_notifier.h"
#include "features/support/utils/support_format.h"
#include "frame/app_main.h"
#include "frame/router/deep_link_service.h"
#include "frame/router/router.h"
#include "frame/router/screen_catalog.h"
#include "frame/shell/shell_rules.h"
#include "frame/system/app_lock.h"
#include "frame/system/system_integration.h"
#include "platform/xray_binary_manager.h"
#include "shared/providers/build_info.h"
#include "shared/providers/locale_notifier.h"
#include "shared/providers/real_address.h"
#include "shared/providers/theme_controller.h"
#include "shared/providers/theme_mode_notifier.h"
#include "shared/services/biometric_service.h"
#include "shared/services/clipboard.h"
#include "shared/services/country_flags.h"
#include "shared/services/haptics.h"
#include "shared/services/link_opener.h"
#include "shared/services/share_service.h"
#include "shared/services/snackbar_queue.h"
#include "shared/services/tutorial_target_registry.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// QML singletons are views of scope objects: the engine must never own or delete them.
template <typename T> T *scopeSingleton() {
    // The current scope is dereferenced without a check, so one must exist by now. Qt asks once
    // per engine and element: if another scope becomes current later, an engine that already has
    // its object keeps the old one, and a fresh engine is needed to see the new scope's objects.
    // The scope must therefore outlive the engine's use of them.
    T *object = &AppScope::current()->get<T>();
    // Has to happen before the pointer is returned. Qt takes ownership of what a singleton's
    // create function returns unless told otherwise, and would delete the object with the engine
    // while the scope still owns it.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

// There is no create here, so Qt uses the default constructor of the foreign class, or a create
// function of that class if it cannot be default-constructed. The object then belongs to the
// engine. The structs below without create work the same way.
struct StringTableSingleton {
    Q_GADGET
    QML_FOREIGN(StringTable)
    QML_NAMED_ELEMENT(StringTable)
    QML_SINGLETON
};

// The usual form for a scope object. To add another, copy this struct, then change the foreign
// class, the element name and the type in create together.
struct AuthLinksSingleton {
    Q_GADGET
    QML_FOREIGN(AuthLinks)
    QML_NAMED_ELEMENT(AuthLinks)
    QML_SINGLETON
public:
    // Q_GADGET leaves the members after it private, so create needs the public: above it for Qt to
    // reach it. Qt looks for this exact signature; both engine arguments stay unused because the
    // object comes from the scope.
    static AuthLinks *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<AuthLinks>(); }
};

// QML writes Auth, without the suffix of the class. Renaming the class leaves QML files as they
// are; renaming the element breaks them.
struct AuthSingleton {
    Q_GADGET
    QML_FOREIGN(AuthNotifier)
    QML_NAMED_ELEMENT(Auth)
    QML_SINGLETON
public:
    static AuthNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<AuthNotifier>(); }
};

// Without create, building this object does not go through scopeSingleton(), unlike Auth above.
struct AuthValidatorsSingleton {
    Q_GADGET
    QML_FOREIGN(AuthValidators)
    QML_NAMED_ELEMENT(AuthValidators)
    QML_SINGLETON
};

// Each QML engine gets a palette object of its own, which goes away with that engine.
struct AuthPaletteSingleton {
    Q_GADGET
    QML_FOREIGN(AuthPalette)
    QML_NAMED_ELEMENT(AuthPalette)
    QML_SINGLETON
};

// QML works on the very object that C++ code gets when it asks the same scope for
// ConnectionNotifier, so both sides see one connection state.
struct ConnectionSingleton {
    Q_GADGET
    QML_FOREIGN(ConnectionNotifier)
    QML_NAMED_ELEMENT(Connection)
    QML_SINGLETON
public:
    static ConnectionNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<ConnectionNotifier>();
    }
};

// StreamingMode in QML is StreamingModeNotifier in C++; search for both names when tracing its
// use.
struct StreamingModeSingleton {
    Q_GADGET
    QML_FOREIGN(StreamingModeNotifier)
    QML_NAMED_ELEMENT(StreamingMode)
    QML_SINGLETON
public:
    static StreamingModeNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<StreamingModeNotifier>();
    }
};

// Not to be confused with UsageStats further down, which is a different notifier from the account
// feature.
struct StatsSingleton {
    Q_GADGET
    QML_FOREIGN(StatsNotifier)
    QML_NAMED_ELEMENT(Stats)
    QML_SINGLETON
public:
    static StatsNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<StatsNotifier>(); }
};

// Keeps the full class name in QML, while AutoConnect and Introduction below drop the suffix.
struct OnboardingNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(OnboardingNotifier)
    QML_NAMED_ELEMENT(OnboardingNotifier)
    QML_SINGLETON
public:
    static OnboardingNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<OnboardingNotifier>();
    }
};

struct AutoConnectSingleton {
    Q_GADGET
    QML_FOREIGN(AutoConnectNotifier)
    QML_NAMED_ELEMENT(AutoConnect)
    QML_SINGLETON
public:
    // The return type must stay a pointer to the foreign class itself. Qt compares it exactly, so
    // a base class pointer would not be accepted as this element's factory.
    static AutoConnectNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<AutoConnectNotifier>();
    }
};

// A separate scope object from OnboardingNotifier, with its own type as the key for the lookup.
struct IntroductionSingleton {
    Q_GADGET
    QML_FOREIGN(IntroductionNotifier)
    QML_NAMED_ELEMENT(Introduction)
    QML_SINGLETON
public:
    static IntroductionNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<IntroductionNotifier>();
    }
};

// As a singleton it outlasts the screens that bind to it, so its state is not lost when one of
// them is destroyed.
struct PermissionStepsSingleton {
    Q_GADGET
    QML_FOREIGN(PermissionStepsNotifier)
    QML_NAMED_ELEMENT(PermissionSteps)
    QML_SINGLETON
public:
    static PermissionStepsNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<PermissionStepsNotifier>();
    }
};

// Engine-made, so this instance is not the one a scope lookup in C++ would give.
struct OnboardingArtSingleton {
    Q_GADGET
    QML_FOREIGN(OnboardingArt)
    QML_NAMED_ELEMENT(OnboardingArt)
    QML_SINGLETON
};

// A model as a singleton: views that use it share one object, and a change to its rows shows in
// all of them.
struct ServerListModelSingleton {
    Q_GADGET
    QML_FOREIGN(ServerListModel)
    QML_NAMED_ELEMENT(ServerListModel)
    QML_SINGLETON
public:
    static ServerListModel *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<ServerListModel>(); }
};

// One object for the scope, so items bound to it agree on its values without passing them to each
// other.
struct ServerTabSingleton {
    Q_GADGET
    QML_FOREIGN(ServerTab)
    QML_NAMED_ELEMENT(ServerTab)
    QML_SINGLETON
public:
    static ServerTab *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<ServerTab>(); }
};

// Made by the engine, whereas ServerMapConfig below comes from the scope.
struct MapScreenLayoutSingleton {
    Q_GADGET
    QML_FOREIGN(MapScreenLayout)
    QML_NAMED_ELEMENT(MapScreenLayout)
    QML_SINGLETON
};

// A test that sets its own scope before the engine first needs this element decides which
// configuration object QML reads.
struct ServerMapConfigSingleton {
    Q_GADGET
    QML_FOREIGN(ServerMapConfig)
    QML_NAMED_ELEMENT(ServerMapConfig)
    QML_SINGLETON
public:
    static ServerMapConfig *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<ServerMapConfig>(); }
};

// Two engines would hold two separate objects here, so a value stored in one would not appear in
// the other.
struct ServerTileStyleSingleton {
    Q_GADGET
    QML_FOREIGN(ServerTileStyle)
    QML_NAMED_ELEMENT(ServerTileStyle)
    QML_SINGLETON
};

// Servers is the notifier; the rows for list views are under ServerListModel. Both come from the
// same scope.
struct ServersSingleton {
    Q_GADGET
    QML_FOREIGN(ServersNotifier)
    QML_NAMED_ELEMENT(Servers)
    QML_SINGLETON
public:
    static ServersNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<ServersNotifier>(); }
};

// The two names share nothing: Startup in QML is the class AppMain in C++.
struct StartupSingleton {
    Q_GADGET
    QML_FOREIGN(AppMain)
    QML_NAMED_ELEMENT(Startup)
    QML_SINGLETON
public:
    static AppMain *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<AppMain>(); }
};

// The element is a plural without the word service, so a search for DeepLinkService finds no QML
// use.
struct DeepLinksSingleton {
    Q_GADGET
    QML_FOREIGN(DeepLinkService)
    QML_NAMED_ELEMENT(DeepLinks)
    QML_SINGLETON
public:
    static DeepLinkService *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<DeepLinkService>(); }
};

// It has to be the scope's object. A Router built by the engine would be a second one, unknown to
// C++ code that uses the scope's.
struct RouterSingleton {
    Q_GADGET
    QML_FOREIGN(Router)
    QML_NAMED_ELEMENT(Router)
    QML_SINGLETON
public:
    static Router *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<Router>(); }
};

// Engine-made, and so apart from the scope even though Router belongs to it.
struct ScreenCatalogSingleton {
    Q_GADGET
    QML_FOREIGN(ScreenCatalog)
    QML_NAMED_ELEMENT(ScreenCatalog)
    QML_SINGLETON
};

// If this class ever had to share state with C++, it would need a create function like the one
// Router has.
struct ShellRulesSingleton {
    Q_GADGET
    QML_FOREIGN(ShellRules)
    QML_NAMED_ELEMENT(ShellRules)
    QML_SINGLETON
};

// Gives QML the progress, downloading, error and hasError properties to bind to. QML can call
// clearError() and cancelDownload(), but not downloadAndExtract(), which is not marked invokable.
struct XrayBinaryManagerSingleton {
    Q_GADGET
    QML_FOREIGN(XrayBinaryManager)
    QML_NAMED_ELEMENT(XrayBinaryManager)
    QML_SINGLETON
public:
    static XrayBinaryManager *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<XrayBinaryManager>();
    }
};

// No scope is involved in making it, so a test cannot replace it by setting another scope.
struct BuildInfoSingleton {
    Q_GADGET
    QML_FOREIGN(BuildInfo)
    QML_NAMED_ELEMENT(BuildInfo)
    QML_SINGLETON
};

// The suffix stays in the QML name here, as it does for ThemeModeNotifier.
struct LocaleNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(LocaleNotifier)
    QML_NAMED_ELEMENT(LocaleNotifier)
    QML_SINGLETON
public:
    static LocaleNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<LocaleNotifier>(); }
};

// The element and the class have the same name, so one search finds both the QML and the C++ uses.
struct RealAddressSingleton {
    Q_GADGET
    QML_FOREIGN(RealAddress)
    QML_NAMED_ELEMENT(RealAddress)
    QML_SINGLETON
public:
    static RealAddress *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<RealAddress>(); }
};

// Theme stands for ThemeController. ThemeModeNotifier below is another class and another object,
// so the two can be bound to independently.
struct ThemeSingleton {
    Q_GADGET
    QML_FOREIGN(ThemeController)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
public:
    static ThemeController *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<ThemeController>(); }
};

struct ThemeModeNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(ThemeModeNotifier)
    QML_NAMED_ELEMENT(ThemeModeNotifier)
    QML_SINGLETON
public:
    static ThemeModeNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<ThemeModeNotifier>();
    }
};

// Account is the notifier; the helpers AccountFormat and AccountDetails are elements of their own.
struct AccountSingleton {
    Q_GADGET
    QML_FOREIGN(AccountNotifier)
    QML_NAMED_ELEMENT(Account)
    QML_SINGLETON
public:
    static AccountNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<AccountNotifier>(); }
};

// Engine-made, in contrast to AccountDetails, which comes from the scope despite the similar class
// name.
struct AccountFormatSingleton {
    Q_GADGET
    QML_FOREIGN(AccountFormat)
    QML_NAMED_ELEMENT(AccountFormat)
    QML_SINGLETON
};

// Support is only the notifier; threads and the form have the two elements after it.
struct SupportSingleton {
    Q_GADGET
    QML_FOREIGN(SupportNotifier)
    QML_NAMED_ELEMENT(Support)
    QML_SINGLETON
public:
    static SupportNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<SupportNotifier>(); }
};

// QML's TicketThreads is the class TicketDetails. No include above carries either name, so look
// for the class inside the support headers.
struct TicketThreadsSingleton {
    Q_GADGET
    QML_FOREIGN(TicketDetails)
    QML_NAMED_ELEMENT(TicketThreads)
    QML_SINGLETON
public:
    static TicketDetails *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<TicketDetails>(); }
};

// One form object per engine, not one per screen: whatever it stores is shared by the screens of
// that engine.
struct SupportFormSingleton {
    Q_GADGET
    QML_FOREIGN(SupportForm)
    QML_NAMED_ELEMENT(SupportForm)
    QML_SINGLETON
};

struct TwoFactorSingleton {
    Q_GADGET
    QML_FOREIGN(TwoFactorNotifier)
    QML_NAMED_ELEMENT(TwoFactor)
    QML_SINGLETON
public:
    // Takes the object from the scope, so an engine that is torn down and built again under the
    // same scope finds the same TwoFactorNotifier.
    static TwoFactorNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<TwoFactorNotifier>();
    }
};

// A general name for a QML element, taken here by the account feature's SessionsNotifier.
struct SessionsSingleton {
    Q_GADGET
    QML_FOREIGN(SessionsNotifier)
    QML_NAMED_ELEMENT(Sessions)
    QML_SINGLETON
public:
    static SessionsNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<SessionsNotifier>(); }
};

// History means the connection history, from ConnectionHistoryNotifier.
struct HistorySingleton {
    Q_GADGET
    QML_FOREIGN(ConnectionHistoryNotifier)
    QML_NAMED_ELEMENT(History)
    QML_SINGLETON
public:
    static ConnectionHistoryNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<ConnectionHistoryNotifier>();
    }
};

// The account's counterpart to Stats; the longer name keeps the two apart in QML, where element
// names in a module must differ.
struct UsageStatsSingleton {
    Q_GADGET
    QML_FOREIGN(UsageStatsNotifier)
    QML_NAMED_ELEMENT(UsageStats)
    QML_SINGLETON
public:
    static UsageStatsNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<UsageStatsNotifier>();
    }
};

// Made by the engine, while the UsageStats element above is the scope's object.
struct UsageChartSingleton {
    Q_GADGET
    QML_FOREIGN(UsageChart)
    QML_NAMED_ELEMENT(UsageChart)
    QML_SINGLETON
};

// The class name ends in Format like AccountFormat, yet this one has create and so is looked up in
// the scope. Dropping create would give QML a different object from the scope's.
struct AccountDetailsSingleton {
    Q_GADGET
    QML_FOREIGN(AccountDetailsFormat)
    QML_NAMED_ELEMENT(AccountDetails)
    QML_SINGLETON
public:
    static AccountDetailsFormat *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<AccountDetailsFormat>();
    }
};

// Engine-made, although most of the other settings elements come from the scope.
struct SettingsLabelsSingleton {
    Q_GADGET
    QML_FOREIGN(SettingsLabels)
    QML_NAMED_ELEMENT(SettingsLabels)
    QML_SINGLETON
};

// Looked up by its concrete type, so the scope must be able to supply a ProtocolChoice when QML
// first uses it.
struct ProtocolChoiceSingleton {
    Q_GADGET
    QML_FOREIGN(ProtocolChoice)
    QML_NAMED_ELEMENT(ProtocolChoice)
    QML_SINGLETON
public:
    static ProtocolChoice *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<ProtocolChoice>(); }
};

// A scope object too, so it keeps its state when the page that shows it is closed.
struct KillSwitchDemoSingleton {
    Q_GADGET
    QML_FOREIGN(KillSwitchDemo)
    QML_NAMED_ELEMENT(KillSwitchDemo)
    QML_SINGLETON
public:
    static KillSwitchDemo *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<KillSwitchDemo>(); }
};

// DnsChoice and DnsProbe below are two scope objects; replacing one in a test leaves the other
// alone.
struct DnsChoiceSingleton {
    Q_GADGET
    QML_FOREIGN(DnsChoice)
    QML_NAMED_ELEMENT(DnsChoice)
    QML_SINGLETON
public:
    static DnsChoice *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<DnsChoice>(); }
};

struct DnsProbeSingleton {
    Q_GADGET
    QML_FOREIGN(DnsProbe)
    QML_NAMED_ELEMENT(DnsProbe)
    QML_SINGLETON
public:
    static DnsProbe *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<DnsProbe>(); }
};

// Struct, class and element differ only by the Singleton ending of the struct, which QML never
// sees.
struct SplitTunnelNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(SplitTunnelNotifier)
    QML_NAMED_ELEMENT(SplitTunnelNotifier)
    QML_SINGLETON
public:
    static SplitTunnelNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<SplitTunnelNotifier>();
    }
};

// The object belongs to the scope, so deleting the engine leaves it and its state in place.
struct TrustedNetworksNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(TrustedNetworksNotifier)
    QML_NAMED_ELEMENT(TrustedNetworksNotifier)
    QML_SINGLETON
public:
    static TrustedNetworksNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<TrustedNetworksNotifier>();
    }
};

// Registered under its full name; Settings elements in this group are separate objects and do not
// contain it.
struct NotificationPrefsNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(NotificationPrefsNotifier)
    QML_NAMED_ELEMENT(NotificationPrefsNotifier)
    QML_SINGLETON
public:
    static NotificationPrefsNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<NotificationPrefsNotifier>();
    }
};

// The class is ChangelogHelper, while the include is changelog.h.
struct ChangelogHelperSingleton {
    Q_GADGET
    QML_FOREIGN(ChangelogHelper)
    QML_NAMED_ELEMENT(ChangelogHelper)
    QML_SINGLETON
public:
    static ChangelogHelper *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<ChangelogHelper>(); }
};

// QML gets this view object; the log that C++ code writes to is the separate DebugLog class.
struct DebugLogViewSingleton {
    Q_GADGET
    QML_FOREIGN(DebugLogView)
    QML_NAMED_ELEMENT(DebugLogView)
    QML_SINGLETON
public:
    static DebugLogView *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<DebugLogView>(); }
};

// Distinct from SettingsNotifier below: each has its own element and its own object in the scope.
struct SettingsModeNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(SettingsModeNotifier)
    QML_NAMED_ELEMENT(SettingsModeNotifier)
    QML_SINGLETON
public:
    static SettingsModeNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<SettingsModeNotifier>();
    }
};

struct SettingsNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(SettingsNotifier)
    QML_NAMED_ELEMENT(SettingsNotifier)
    QML_SINGLETON
public:
    static SettingsNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<SettingsNotifier>(); }
};

// Needs the scope's single object: an engine-made copy would have a lock state of its own that C++
// code could not see.
struct AppLockSingleton {
    Q_GADGET
    QML_FOREIGN(AppLock)
    QML_NAMED_ELEMENT(AppLock)
    QML_SINGLETON
public:
    static AppLock *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<AppLock>(); }
};

struct SystemIntegrationSingleton {
    Q_GADGET
    QML_FOREIGN(SystemIntegration)
    QML_NAMED_ELEMENT(SystemIntegration)
    QML_SINGLETON
public:
    // Whatever this returns is already marked as owned by C++, so QML garbage collection leaves it
    // alone.
    static SystemIntegration *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<SystemIntegration>();
    }
};

// A scope object, so a test can put its own in place before QML first asks for it.
struct BiometricServiceSingleton {
    Q_GADGET
    QML_FOREIGN(BiometricService)
    QML_NAMED_ELEMENT(BiometricService)
    QML_SINGLETON
public:
    static BiometricService *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<BiometricService>(); }
};

struct ClipboardSingleton {
    Q_GADGET
    QML_FOREIGN(Clipboard)
    QML_NAMED_ELEMENT(Clipboard)
    QML_SINGLETON
public:
    static Clipboard *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<Clipboard>(); }
};

// Comes from the scope, unlike the engine-made ServerTileStyle, ServerLoad and ServerLatency.
struct CountryFlagsSingleton {
    Q_GADGET
    QML_FOREIGN(CountryFlags)
    QML_NAMED_ELEMENT(CountryFlags)
    QML_SINGLETON
public:
    static CountryFlags *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<CountryFlags>(); }
};

struct HapticsSingleton {
    Q_GADGET
    QML_FOREIGN(Haptics)
    QML_NAMED_ELEMENT(Haptics)
    QML_SINGLETON
public:
    static Haptics *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<Haptics>(); }
};

struct LinkOpenerSingleton {
    Q_GADGET
    QML_FOREIGN(LinkOpener)
    QML_NAMED_ELEMENT(LinkOpener)
    QML_SINGLETON
public:
    static LinkOpener *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<LinkOpener>(); }
};

struct ShareServiceSingleton {
    Q_GADGET
    QML_FOREIGN(ShareService)
    QML_NAMED_ELEMENT(ShareService)
    QML_SINGLETON
public:
    static ShareService *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<ShareService>(); }
};

// One queue for the scope, so messages added from C++ and from QML end up in the same object.
struct SnackbarQueueSingleton {
    Q_GADGET
    QML_FOREIGN(SnackbarQueue)
    QML_NAMED_ELEMENT(SnackbarQueue)
    QML_SINGLETON
public:
    static SnackbarQueue *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<SnackbarQueue>(); }
};

// Favorites drops the suffix of FavoritesNotifier, the same pattern as ServerPings and
// ServerRecommendation below.
struct FavoritesSingleton {
    Q_GADGET
    QML_FOREIGN(FavoritesNotifier)
    QML_NAMED_ELEMENT(Favorites)
    QML_SINGLETON
public:
    static FavoritesNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<FavoritesNotifier>();
    }
};

// The element is plural and the class singular: ServerPings is ServerPingNotifier.
struct ServerPingsSingleton {
    Q_GADGET
    QML_FOREIGN(ServerPingNotifier)
    QML_NAMED_ELEMENT(ServerPings)
    QML_SINGLETON
public:
    static ServerPingNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<ServerPingNotifier>();
    }
};

struct ServerRecommendationSingleton {
    Q_GADGET
    QML_FOREIGN(ServerRecommendationNotifier)
    QML_NAMED_ELEMENT(ServerRecommendation)
    QML_SINGLETON
public:
    static ServerRecommendationNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<ServerRecommendationNotifier>();
    }
};

// Its object is created or found by the scope, not by QML, so it can exist before any engine does.
struct SettingsActionsSingleton {
    Q_GADGET
    QML_FOREIGN(SettingsActions)
    QML_NAMED_ELEMENT(SettingsActions)
    QML_SINGLETON
public:
    static SettingsActions *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<SettingsActions>(); }
};

// ServerLoad and ServerLatency are both engine-made and hold nothing that the scope knows about.
struct ServerLoadSingleton {
    Q_GADGET
    QML_FOREIGN(ServerLoad)
    QML_NAMED_ELEMENT(ServerLoad)
    QML_SINGLETON
};

struct ServerLatencySingleton {
    Q_GADGET
    QML_FOREIGN(ServerLatency)
    QML_NAMED_ELEMENT(ServerLatency)
    QML_SINGLETON
};

struct SpeedTestSingleton {
    Q_GADGET
    QML_FOREIGN(SpeedTestNotifier)
    QML_NAMED_ELEMENT(SpeedTest)
    QML_SINGLETON
public:
    static SpeedTestNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<SpeedTestNotifier>();
    }
};

// A plural again: LeakTests is LeakTestNotifier, while SpeedTest above keeps the singular.
struct LeakTestsSingleton {
    Q_GADGET
    QML_FOREIGN(LeakTestNotifier)
    QML_NAMED_ELEMENT(LeakTests)
    QML_SINGLETON
public:
    static LeakTestNotifier *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<LeakTestNotifier>(); }
};

struct DashboardModeNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(DashboardModeNotifier)
    QML_NAMED_ELEMENT(DashboardModeNotifier)
    QML_SINGLETON
public:
    static DashboardModeNotifier *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<DashboardModeNotifier>();
    }
};

// QML items and C++ code must reach the same registry, so it is taken from the scope; a copy per
// engine would split the entries.
struct TutorialTargetRegistrySingleton {
    Q_GADGET
    QML_FOREIGN(TutorialTargetRegistry)
    QML_NAMED_ELEMENT(TutorialTargetRegistry)
    QML_SINGLETON
public:
    static TutorialTargetRegistry *create(QQmlEngine *, QJSEngine *) {
        return scopeSingleton<TutorialTargetRegistry>();
    }
};

// The only scope object among the home helpers around it, apart from GestureHint; the rules and
// the glow are engine-made.
struct HomeStatusSingleton {
    Q_GADGET
    QML_FOREIGN(HomeStatus)
    QML_NAMED_ELEMENT(HomeStatus)
    QML_SINGLETON
public:
    static HomeStatus *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<HomeStatus>(); }
};

struct SimpleDashboardRulesSingleton {
    Q_GADGET
    QML_FOREIGN(SimpleDashboardRules)
    QML_NAMED_ELEMENT(SimpleDashboardRules)
    QML_SINGLETON
};

struct BannerRulesSingleton {
    Q_GADGET
    QML_FOREIGN(BannerRules)
    QML_NAMED_ELEMENT(BannerRules)
    QML_SINGLETON
};

struct BackgroundGlowSingleton {
    Q_GADGET
    QML_FOREIGN(BackgroundGlow)
    QML_NAMED_ELEMENT(BackgroundGlow)
    QML_SINGLETON
};

// Has create, unlike the rule elements before and after it, so its state belongs to the scope and
// not to the engine.
struct GestureHintSingleton {
    Q_GADGET
    QML_FOREIGN(GestureHint)
    QML_NAMED_ELEMENT(GestureHint)
    QML_SINGLETON
public:
    static GestureHint *create(QQmlEngine *, QJSEngine *) { return scopeSingleton<GestureHint>(); }
};

// Engine-made; giving it a dependency from the scope would mean adding a create function here.
struct ConnectionQualityRulesSingleton {
    Q_GADGET
    QML_FOREIGN(ConnectionQualityRules)
    QML_NAMED_ELEMENT(ConnectionQualityRules)
    QML_SINGLETON
};
