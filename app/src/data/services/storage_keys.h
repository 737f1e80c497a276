/*
 * Gathers key texts in two namespaces that work differently. PrefKey takes its texts from the
 * typed definitions in Prefs, so a text changed there changes here too and a definition removed
 * there stops this header compiling. SecureKey spells its texts out itself and is their source for
 * the code that reads the secure store. The constants are inline, so including the header in
 * several source files still yields one definition of each.
 */
#pragma once

#include "data/services/prefs.h"

// The bare key texts of the preferences (declared with their kinds and defaults in prefs.h), for
// code that must handle a raw value, such as a test writing a value of another kind. Everything
// else reads and writes through the typed definitions: prefs.get(Prefs::killSwitch).

namespace PrefKey {
// The initialiser must be a constant expression, so each definition in Prefs named here has to be
// constexpr with a key usable as a const char pointer. To add a preference, define it in Prefs
// first and then alias its key here.
inline constexpr const char *appLanguage = Prefs::appLanguage.key;
inline constexpr const char *themeMode = Prefs::themeMode.key;
inline constexpr const char *firstLaunchDate = Prefs::firstLaunchDate.key;
inline constexpr const char *onboardingDone = Prefs::onboardingDone.key;
inline constexpr const char *defaultsApplied = Prefs::defaultsApplied.key;
inline constexpr const char *lastSeenVersion = Prefs::lastSeenVersion.key;
// Names the same entry that StorageService::setKillSwitch and getKillSwitch reach through the
// typed Prefs::killSwitch.
inline constexpr const char *killSwitch = Prefs::killSwitch.key;
inline constexpr const char *autoConnect = Prefs::autoConnect.key;
inline constexpr const char *selectedProtocol = Prefs::selectedProtocol.key;
inline constexpr const char *selectedPort = Prefs::selectedPort.key;
inline constexpr const char *dnsServer = Prefs::dnsServer.key;
inline constexpr const char *blockAds = Prefs::blockAds.key;
inline constexpr const char *blockTrackers = Prefs::blockTrackers.key;
inline constexpr const char *blockMalware = Prefs::blockMalware.key;
inline constexpr const char *autoReconnect = Prefs::autoReconnect.key;
inline constexpr const char *lastServerId = Prefs::lastServerId.key;
inline constexpr const char *splitTunneling = Prefs::splitTunneling.key;
inline constexpr const char *trustedNetworks = Prefs::trustedNetworks.key;
inline constexpr const char *ipRotation = Prefs::ipRotation.key;
inline constexpr const char *ipRotationInterval = Prefs::ipRotationInterval.key;
inline constexpr const char *startOnBoot = Prefs::startOnBoot.key;
inline constexpr const char *showSpeedGraph = Prefs::showSpeedGraph.key;
inline constexpr const char *darkMode = Prefs::darkMode.key;
inline constexpr const char *language = Prefs::language.key;
inline constexpr const char *settingsAdvancedMode = Prefs::settingsAdvancedMode.key;
inline constexpr const char *biometricLockEnabled = Prefs::biometricLockEnabled.key;
inline constexpr const char *notifications = Prefs::notifications.key;
inline constexpr const char *notifInsecureWifi = Prefs::notifInsecureWifi.key;
inline constexpr const char *notifTrafficAlerts = Prefs::notifTrafficAlerts.key;
inline constexpr const char *notifServerMaintenance = Prefs::notifServerMaintenance.key;
inline constexpr const char *notifAppUpdates = Prefs::notifAppUpdates.key;
inline constexpr const char *favoriteServers = Prefs::favoriteServers.key;
inline constexpr const char *recentServers = Prefs::recentServers.key;
inline constexpr const char *cacheServers = Prefs::cacheServers.key;
inline constexpr const char *cacheServersTs = Prefs::cacheServersTs.key;
// Taken without ".key" because Prefs declares this one as a bare text and not as a typed
// definition. It is a prefix, not a complete key.
inline constexpr const char *protocolMemoryPrefix = Prefs::protocolMemoryPrefix;
inline constexpr const char *dashboardModeSimple = Prefs::dashboardModeSimple.key;
inline constexpr const char *gestureHintShown = Prefs::gestureHintShown.key;
inline constexpr const char *tutorialDone = Prefs::tutorialDone.key;
inline constexpr const char *successfulConnections = Prefs::successfulConnections.key;
inline constexpr const char *ratingPrompted = Prefs::ratingPrompted.key;
inline constexpr const char *onboardingPostLoginDone = Prefs::onboardingPostLoginDone.key;
inline constexpr const char *onboardingIsFirstLogin = Prefs::onboardingIsFirstLogin.key;
inline constexpr const char *onboardingVpnPermission = Prefs::onboardingVpnPermission.key;
inline constexpr const char *onboardingBatteryExclusion = Prefs::onboardingBatteryExclusion.key;
inline constexpr const char *onboardingShownTooltips = Prefs::onboardingShownTooltips.key;
inline constexpr const char *vpnPermissionSkipped = Prefs::vpnPermissionSkipped.key;
inline constexpr const char *batteryExclusionSkipped = Prefs::batteryExclusionSkipped.key;
inline constexpr const char *selectedUseCase = Prefs::selectedUseCase.key;
inline constexpr const char *batteryOptimizationPrompted = Prefs::batteryOptimizationPrompted.key;
inline constexpr const char *speedTestHistory = Prefs::speedTestHistory.key;
} // namespace PrefKey

// Entries of the secure store (the keychain). All values are text; absent = none.
namespace SecureKey {
// SessionCookieStage and StorageService::getSessionToken both look the token up by this text.
// Changing it leaves a value saved under the old text unread: the lookup gives none and the stage
// no longer sets "Cookie" from the store. Readers convert these texts with QString::fromLatin1, so
// keep them to Latin-1 characters.
inline constexpr auto sessionToken = "session_token"; // backend session token; written at sign-in
inline constexpr auto credentialId = "credential_id"; // VPN credential identifier; written at sign-in
inline constexpr auto subscriptionToken =
    "subscription_token"; // read for the bearer header; nothing writes it
inline constexpr auto userId = "user_id";
inline constexpr auto userName = "user_name";
inline constexpr auto userEmail = "user_email";
// A separate entry from subscriptionToken above: a value stored under one key is not found under
// the other, and StorageService::getSubscriptionToken looks only under "subscription_token".
inline constexpr auto authToken = "auth_token"; // the user's subscription token, kept by sign-in
inline constexpr auto planType = "plan_type";
inline constexpr auto planName = "plan_name";
} // namespace SecureKey
