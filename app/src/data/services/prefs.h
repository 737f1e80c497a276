#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <variant>

// A preference's definition: its key text, its kind and what a reader gets when the key is
// absent or holds a value of another kind. Kinds: bool, qint64, QString (fallback as UTF-8 text),
// QStringList (fallback empty), and std::optional<T> of those (no fallback: the reader gets none).
// Read and write with PreferenceStore::get(def) / set(def, value); the stored format is the
// store's own and does not depend on these definitions.
template <typename T> struct PrefDef {
    const char *key;
    T fallback;
};
template <> struct PrefDef<QString> {
    const char *key;
    const char *fallback;
};
template <> struct PrefDef<QStringList> { const char *key; };
template <typename T> struct PrefDef<std::optional<T>> { const char *key; };

template <typename Def> QString prefKey(const Def &def) {
    return QString::fromLatin1(def.key);
}

// A first-run value that a seed pass writes when the key is absent. It takes the definition, so a
// value of the wrong kind does not compile.
struct PrefSeed {
    const char *key;
    std::variant<bool, const char *> value;

    constexpr PrefSeed(const PrefDef<bool> &def, bool v) : key(def.key), value(v) {}
    constexpr PrefSeed(const PrefDef<QString> &def, const char *v) : key(def.key), value(v) {}
};

// Every preference of the client, declared once. Where two seed passes write different first-run
// values, the start-up seed (frame/app_main.cpp) runs first and both write absent keys only.
namespace Prefs {

// --- start-up, language, theme ---
// The platform language on first start (then stored); another kind stored reads as "es".
inline constexpr PrefDef<QString> appLanguage{"app_language", "es"};
// "light" | "dark" | "amoled" | "system".
inline constexpr PrefDef<QString> themeMode{"theme_mode", "dark"};
// ISO 8601 local time; none until recorded.
inline constexpr PrefDef<std::optional<QString>> firstLaunchDate{"first_launch_date"};
inline constexpr PrefDef<bool> onboardingDone{"onboarding_done", false};
// Guard of the settings' defaults pass.
inline constexpr PrefDef<bool> defaultsApplied{"defaults_applied", false};
inline constexpr PrefDef<std::optional<QString>> lastSeenVersion{"last_seen_version"};

// --- connection settings (written by the settings, read by the connection) ---
inline constexpr PrefDef<bool> killSwitch{"kill_switch", false};
inline constexpr PrefDef<bool> autoConnect{"auto_connect", false};
// The settings seed "Auto"; readers compare without case.
inline constexpr PrefDef<QString> selectedProtocol{"selected_protocol", "auto"};
// None = the port is chosen automatically.
inline constexpr PrefDef<std::optional<qint64>> selectedPort{"selected_port"};
inline constexpr PrefDef<QString> dnsServer{"dns_server", "1.1.1.1"};
inline constexpr PrefDef<bool> blockAds{"block_ads", false};
inline constexpr PrefDef<bool> blockTrackers{"block_trackers", false};
inline constexpr PrefDef<bool> blockMalware{"block_malware", false};
inline constexpr PrefDef<bool> autoReconnect{"auto_reconnect", true};
inline constexpr PrefDef<std::optional<QString>> lastServerId{"last_server_id"};
inline constexpr PrefDef<bool> splitTunneling{"split_tunneling", false};
// A JSON array of texts.
inline constexpr PrefDef<QString> trustedNetworks{"trusted_networks", "[]"};
inline constexpr PrefDef<bool> ipRotation{"ip_rotation", false};
inline constexpr PrefDef<QString> ipRotationInterval{"ip_rotation_interval", "30min"};
inline constexpr PrefDef<bool> startOnBoot{"start_on_boot", false};
inline constexpr PrefDef<bool> showSpeedGraph{"show_speed_graph", true};
inline constexpr PrefDef<bool> darkMode{"dark_mode", true};
// The settings' own record of the language.
inline constexpr PrefDef<QString> language{"language", "es"};
inline constexpr PrefDef<bool> settingsAdvancedMode{"settings_advanced_mode", false};
inline constexpr PrefDef<bool> biometricLockEnabled{"biometric_lock_enabled", false};

// --- notification switches ---
inline constexpr PrefDef<bool> notifications{"notifications", true};
inline constexpr PrefDef<bool> notifInsecureWifi{"notif_insecure_wifi", true};
inline constexpr PrefDef<bool> notifTrafficAlerts{"notif_traffic_alerts", true};
inline constexpr PrefDef<bool> notifServerMaintenance{"notif_server_maintenance", true};
inline constexpr PrefDef<bool> notifAppUpdates{"notif_app_updates", true};

// --- catalogue ---
// Also read in an older JSON-text form (see ServersNotifier).
inline constexpr PrefDef<QStringList> favoriteServers{"favorite_servers"};
// Newest first, at most 5.
inline constexpr PrefDef<QStringList> recentServers{"recent_servers"};
// A JSON array of server records.
inline constexpr PrefDef<std::optional<QString>> cacheServers{"cache_servers"};
// Milliseconds since the Unix epoch; written, never read.
inline constexpr PrefDef<std::optional<qint64>> cacheServersTs{"cache_servers_ts"};

// --- per-network protocol memory: one text key per network, this prefix + the network's id ---
// The value is JSON {"protocol", "timestamp"}, kept 7 days.
inline constexpr const char *protocolMemoryPrefix = "protocol_memory_";

// --- home dashboard, hints and prompts ---
inline constexpr PrefDef<bool> dashboardModeSimple{"dashboard_mode_simple", true};
inline constexpr PrefDef<bool> gestureHintShown{"gesture_hint_shown", false};
inline constexpr PrefDef<bool> tutorialDone{"tutorial_done", false};
inline constexpr PrefDef<qint64> successfulConnections{"successful_connections", 0};
inline constexpr PrefDef<bool> ratingPrompted{"rating_prompted", false};

// --- onboarding after sign-in ---
inline constexpr PrefDef<bool> onboardingPostLoginDone{"onboarding_post_login_done", false};
inline constexpr PrefDef<bool> onboardingIsFirstLogin{"onboarding_is_first_login", true};
inline constexpr PrefDef<bool> onboardingVpnPermission{"onboarding_vpn_permission", false};
inline constexpr PrefDef<bool> onboardingBatteryExclusion{"onboarding_battery_exclusion", false};
inline constexpr PrefDef<QStringList> onboardingShownTooltips{"onboarding_shown_tooltips"};
inline constexpr PrefDef<bool> vpnPermissionSkipped{"vpn_permission_skipped", false};       // written only
inline constexpr PrefDef<bool> batteryExclusionSkipped{"battery_exclusion_skipped", false}; // written only
inline constexpr PrefDef<std::optional<QString>> selectedUseCase{"selected_use_case"};      // written only
inline constexpr PrefDef<bool> batteryOptimizationPrompted{"battery_optimization_prompted", false};

// --- diagnostics ---
// "time|ping|down|up", newest first.
inline constexpr PrefDef<QStringList> speedTestHistory{"speed_test_history"};

} // namespace Prefs
