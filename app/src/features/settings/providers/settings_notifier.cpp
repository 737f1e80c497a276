/*
 * Keeps one settings record in memory and in step with the preference store and the kill switch.
 * Changes arrive by two paths: a setter edits the record and then writes the store, while a signal
 * from the store or the kill switch makes the whole record load again. Both paths end in
 * setState(), which announces only real differences, so a setter's own write does not echo back as
 * a second change. The view's variants start the same setters in the background.
 */
#include "features/settings/providers/settings_notifier.h"

#include "core/async/spawn.h"
#include "core/channel/vpn_service.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"
#include "features/settings/services/engine_setting_methods.h"
#include "shared/services/kill_switch.h"

#include <QJSEngine>

namespace {

const QString kTag = QStringLiteral("SETTINGS");

} // namespace

SettingsNotifier::SettingsNotifier(PreferenceStore &prefs, KillSwitch &killSwitch, VpnService &vpn,
                                   QObject *parent)
    : QObject(parent), m_prefs(prefs), m_killSwitch(killSwitch), m_vpn(vpn) {
    // The first load comes before the connections, so the state is filled by the time the
    // constructor returns.
    reload();
    // Whichever key changed, the full record is read again; no key has to be matched to a field
    // here.
    connect(&m_prefs, &PreferenceStore::valueChanged, this, [this] { reload(); });
    connect(&m_killSwitch, &KillSwitch::changed, this, [this] { reload(); });
    connect(&m_killSwitch, &KillSwitch::refused, this, &SettingsNotifier::killSwitchRefused);
}

SettingsNotifier::~SettingsNotifier() = default;

std::unique_ptr<SettingsNotifier> SettingsNotifier::provide(AppScope &scope) {
    return std::make_unique<SettingsNotifier>(scope.get<PreferenceStore>(), scope.get<KillSwitch>(),
                                              scope.get<VpnService>());
}

// A field added to AppSettings must also be read here. Otherwise each reload would put its default
// back over the value a setter has just placed in the state.
AppSettings SettingsNotifier::load(const PreferenceStore &prefs, bool killSwitch) {
    AppSettings s;
    s.killSwitch = killSwitch;
    s.autoConnect = prefs.get(Prefs::autoConnect);
    s.blockAds = prefs.get(Prefs::blockAds);
    s.blockTrackers = prefs.get(Prefs::blockTrackers);
    s.blockMalware = prefs.get(Prefs::blockMalware);
    s.dnsServer = prefs.get(Prefs::dnsServer);
    // The protocol screen's cards are labelled "Auto", ...; the stored key's own fallback is the
    // lower-case "auto" that the connection reads.
    s.protocol = prefs.get(Prefs::selectedProtocol, AppSettings().protocol);
    s.showSpeedGraph = prefs.get(Prefs::showSpeedGraph);
    s.darkMode = prefs.get(Prefs::darkMode);
    s.notifications = prefs.get(Prefs::notifications);
    s.startOnBoot = prefs.get(Prefs::startOnBoot);
    s.splitTunneling = prefs.get(Prefs::splitTunneling);
    s.language = prefs.get(Prefs::language);
    s.autoReconnect = prefs.get(Prefs::autoReconnect);
    s.ipRotation = prefs.get(Prefs::ipRotation);
    s.ipRotationInterval = prefs.get(Prefs::ipRotationInterval);
    return s;
}

void SettingsNotifier::reload() {
    setState(load(m_prefs, m_killSwitch.enabled()));
}

void SettingsNotifier::setState(AppSettings next) {
    // This comparison ends the loop between setter and store. When `blockAds` goes from false to
    // true, the setter's call emits once; the reload caused by the write then builds an equal
    // record and returns here.
    if (next == m_state)
        return;
    // Assigned before the signal, so a listener that reads state() gets the new record.
    m_state = std::move(next);
    emit changed();
}

// The shared path of the plain setters. The field pointer and the preference definition must name
// the same setting, since nothing but their type is checked. The arguments are taken by value, so
// they live in the coroutine's frame while the write is pending.
template <typename T>
QCoro::Task<> SettingsNotifier::changeStored(T AppSettings::*field, PrefDef<T> def, T value) {
    AppSettings next = m_state;
    next.*field = value;
    // Setting the value already held emits nothing here, but the write below still takes place.
    setState(next);
    const QString k = prefKey(def);
    auto write = m_prefs.set(def, value);
    // From here on only locals are used, not the notifier's members. After a failed write the
    // state keeps the new value until a later reload reads the store.
    const bool saved = co_await std::move(write);
    if (!saved)
        throw PreferenceWriteError(k);
}

// Each setter changes the state first, so a watcher sees the new value before the store write
// (whose change signal then finds nothing new) and before the engine hears of it.

QCoro::Task<> SettingsNotifier::setKillSwitch(bool value) {
    // The owner moves the position (and so this state) first, then stores, then tells the engine.
    auto applying = m_killSwitch.set(value);
    // The record is not touched here: the new position comes in through KillSwitch::changed, which
    // the constructor ties to reload().
    co_await std::move(applying);
}

QCoro::Task<> SettingsNotifier::setAutoConnect(bool value) {
    // No coroutine of its own: the task of changeStored() is passed straight to the caller, with
    // its failure.
    return changeStored(&AppSettings::autoConnect, Prefs::autoConnect, value);
}

QCoro::Task<> SettingsNotifier::setBlockAds(bool value) {
    // Taken before the first suspension, so the steps after it need the service but not this
    // notifier.
    VpnService &vpn = m_vpn;
    auto change = changeStored(&AppSettings::blockAds, Prefs::blockAds, value);
    // A failed write throws out of this line, so the engine is not told of a value that was not
    // stored.
    co_await std::move(change);
    auto push = EngineSettingMethods::setBlockAds(vpn, value);
    co_await std::move(push);
}

QCoro::Task<> SettingsNotifier::setBlockTrackers(bool value) {
    return changeStored(&AppSettings::blockTrackers, Prefs::blockTrackers, value);
}

QCoro::Task<> SettingsNotifier::setBlockMalware(bool value) {
    return changeStored(&AppSettings::blockMalware, Prefs::blockMalware, value);
}

// `value` is a copy owned by this coroutine, because it is needed again for the engine after the
// store write has finished.
QCoro::Task<> SettingsNotifier::setDnsServer(QString value) {
    VpnService &vpn = m_vpn;
    auto change = changeStored(&AppSettings::dnsServer, Prefs::dnsServer, value);
    co_await std::move(change);
    auto push = EngineSettingMethods::setDns(vpn, value);
    co_await std::move(push);
}

QCoro::Task<> SettingsNotifier::setProtocol(QString value) {
    return changeStored(&AppSettings::protocol, Prefs::selectedProtocol, value);
}

QCoro::Task<> SettingsNotifier::setShowSpeedGraph(bool value) {
    return changeStored(&AppSettings::showSpeedGraph, Prefs::showSpeedGraph, value);
}

QCoro::Task<> SettingsNotifier::setStartOnBoot(bool value) {
    return changeStored(&AppSettings::startOnBoot, Prefs::startOnBoot, value);
}

QCoro::Task<> SettingsNotifier::setLanguage(QString value) {
    return changeStored(&AppSettings::language, Prefs::language, value);
}

QCoro::Task<> SettingsNotifier::setAutoReconnect(bool value) {
    return changeStored(&AppSettings::autoReconnect, Prefs::autoReconnect, value);
}

QCoro::Task<> SettingsNotifier::setIpRotation(bool value) {
    return changeStored(&AppSettings::ipRotation, Prefs::ipRotation, value);
}

QCoro::Task<> SettingsNotifier::setIpRotationInterval(QString value) {
    return changeStored(&AppSettings::ipRotationInterval, Prefs::ipRotationInterval, value);
}

// ---- QML -----------------------------------------------------------------------------------------

void SettingsNotifier::setKillSwitchFromView(bool value) {
    // The view cannot await a task, so each of these wrappers hands it to spawn() under the shared
    // log tag.
    spawn(setKillSwitch(value), kTag);
}
void SettingsNotifier::setAutoConnectFromView(bool value) {
    spawn(setAutoConnect(value), kTag);
}
void SettingsNotifier::setBlockAdsFromView(bool value) {
    spawn(setBlockAds(value), kTag);
}
void SettingsNotifier::setBlockTrackersFromView(bool value) {
    spawn(setBlockTrackers(value), kTag);
}
void SettingsNotifier::setBlockMalwareFromView(bool value) {
    spawn(setBlockMalware(value), kTag);
}
// The reference is only valid during this call; the setter's by-value parameter gives the running
// task its own string.
void SettingsNotifier::setDnsServerFromView(const QString &value) {
    spawn(setDnsServer(value), kTag);
}
void SettingsNotifier::setProtocolFromView(const QString &value) {
    spawn(setProtocol(value), kTag);
}
void SettingsNotifier::setShowSpeedGraphFromView(bool value) {
    spawn(setShowSpeedGraph(value), kTag);
}
void SettingsNotifier::setStartOnBootFromView(bool value) {
    spawn(setStartOnBoot(value), kTag);
}
void SettingsNotifier::setLanguageFromView(const QString &value) {
    spawn(setLanguage(value), kTag);
}
void SettingsNotifier::setAutoReconnectFromView(bool value) {
    spawn(setAutoReconnect(value), kTag);
}
void SettingsNotifier::setIpRotationFromView(bool value) {
    spawn(setIpRotation(value), kTag);
}
void SettingsNotifier::setIpRotationIntervalFromView(const QString &value) {
    spawn(setIpRotationInterval(value), kTag);
}
