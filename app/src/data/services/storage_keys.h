#pragma once

// Every key this client keeps in the preference store and in the secure store, declared once.
// Code names a key through these constants, never through a string literal.
//
// Each line gives the value's kind and what a reader takes when the key is absent ("absent =").
// Where two writers seed different first-run values, both are listed: the start-up seed runs first
// and both write absent keys only, so on a fresh install the seed's value stands.

namespace PrefKey {

// --- start-up, language, theme ---
inline constexpr auto appLanguage = "app_language"; // text; absent = platform language, then stored
inline constexpr auto themeMode = "theme_mode";     // text "light"|"dark"|"amoled"|"system"; absent = "dark"
inline constexpr auto firstLaunchDate =
    "first_launch_date"; // text, ISO 8601 local time; absent = not recorded yet
inline constexpr auto onboardingDone = "onboarding_done"; // bool; seed false
inline constexpr auto defaultsApplied =
    "defaults_applied"; // bool; absent = false (guard of the defaults pass)
inline constexpr auto lastSeenVersion = "last_seen_version"; // text; absent = never shown

// --- connection settings (written by the settings, read by the connection engine) ---
inline constexpr auto killSwitch = "kill_switch";   // bool; absent = false; seed false, defaults pass true
inline constexpr auto autoConnect = "auto_connect"; // bool; absent = false; seed false, defaults pass true
inline constexpr auto selectedProtocol =
    "selected_protocol";                              // text; absent = "auto" (storage) / "Auto" (settings)
inline constexpr auto selectedPort = "selected_port"; // int; absent = automatic port choice
inline constexpr auto selectedPortProtocol =
    "selected_port_protocol"; // text, display name of the protocol "selected_port" is for; absent =
                              // the first protocol offering that port (values stored before it)
inline constexpr auto dnsServer = "dns_server";             // text; absent = "1.1.1.1"; seed "Qorvane DNS"
inline constexpr auto blockAds = "block_ads";               // bool; absent = false
inline constexpr auto blockTrackers = "block_trackers";     // bool; absent = false
inline constexpr auto blockMalware = "block_malware";       // bool; absent = false
inline constexpr auto autoReconnect = "auto_reconnect";     // bool; absent = true
inline constexpr auto lastServerId = "last_server_id";      // text; absent = none
inline constexpr auto splitTunneling = "split_tunneling";   // bool; absent = false
inline constexpr auto trustedNetworks = "trusted_networks"; // text (JSON array of texts); absent = empty list
inline constexpr auto ipRotation = "ip_rotation";           // bool; absent = false
inline constexpr auto ipRotationInterval = "ip_rotation_interval"; // text; absent = "30min"
inline constexpr auto startOnBoot = "start_on_boot";               // bool; absent = false
inline constexpr auto showSpeedGraph = "show_speed_graph";         // bool; absent = true
inline constexpr auto darkMode = "dark_mode";                      // bool; absent = true
inline constexpr auto language = "language"; // text, the settings' own record; absent = "es"
inline constexpr auto settingsAdvancedMode = "settings_advanced_mode"; // bool; absent = false
inline constexpr auto biometricLockEnabled = "biometric_lock_enabled"; // bool; absent = false

// --- notification switches ---
inline constexpr auto notifications = "notifications";                     // bool; absent = true
inline constexpr auto notifInsecureWifi = "notif_insecure_wifi";           // bool; absent = true
inline constexpr auto notifTrafficAlerts = "notif_traffic_alerts";         // bool; absent = true
inline constexpr auto notifServerMaintenance = "notif_server_maintenance"; // bool; absent = true
inline constexpr auto notifAppUpdates = "notif_app_updates";               // bool; absent = true

// --- catalogue ---
inline constexpr auto favoriteServers = "favorite_servers"; // list of text; absent = empty
inline constexpr auto recentServers =
    "recent_servers";                                 // list of text, newest first, at most 5; absent = empty
inline constexpr auto cacheServers = "cache_servers"; // text (JSON array of server records); absent = none
inline constexpr auto cacheServersTs =
    "cache_servers_ts"; // int, ms since the Unix epoch; written, never read

// --- per-network protocol memory: prefix + network identifier ---
inline constexpr auto protocolMemoryPrefix =
    "protocol_memory_"; // text (JSON {"protocol","timestamp"}), 7 days

// --- home dashboard, hints and prompts ---
inline constexpr auto dashboardModeSimple = "dashboard_mode_simple";    // bool; absent = true
inline constexpr auto gestureHintShown = "gesture_hint_shown";          // bool; absent = false
inline constexpr auto tutorialDone = "tutorial_done";                   // bool; absent = false
inline constexpr auto successfulConnections = "successful_connections"; // int; absent = 0
inline constexpr auto ratingPrompted = "rating_prompted";               // bool; absent = false

// --- onboarding after sign-in ---
inline constexpr auto onboardingPostLoginDone = "onboarding_post_login_done";      // bool; absent = false
inline constexpr auto onboardingIsFirstLogin = "onboarding_is_first_login";        // bool; absent = true
inline constexpr auto onboardingVpnPermission = "onboarding_vpn_permission";       // bool; absent = false
inline constexpr auto onboardingBatteryExclusion = "onboarding_battery_exclusion"; // bool; absent = false
inline constexpr auto onboardingShownTooltips = "onboarding_shown_tooltips"; // list of text; absent = empty
inline constexpr auto vpnPermissionSkipped = "vpn_permission_skipped";       // bool; written only
inline constexpr auto batteryExclusionSkipped = "battery_exclusion_skipped"; // bool; written only
inline constexpr auto selectedUseCase = "selected_use_case";                 // text; written only
inline constexpr auto batteryOptimizationPrompted = "battery_optimization_prompted"; // bool; absent = false

// --- diagnostics ---
inline constexpr auto speedTestHistory =
    "speed_test_history"; // list of text ("time|ping|down|up"), newest first

} // namespace PrefKey

// Entries of the secure store (the keychain). All values are text; absent = none.
namespace SecureKey {
inline constexpr auto sessionToken = "session_token"; // backend session token; written at sign-in
inline constexpr auto credentialId = "credential_id"; // VPN credential identifier; written at sign-in
inline constexpr auto subscriptionToken =
    "subscription_token"; // read for the bearer header; nothing writes it
inline constexpr auto userId = "user_id";
inline constexpr auto userName = "user_name";
inline constexpr auto userEmail = "user_email";
inline constexpr auto authToken = "auth_token"; // the user's subscription token, kept by sign-in
inline constexpr auto planType = "plan_type";
inline constexpr auto planName = "plan_name";
} // namespace SecureKey
