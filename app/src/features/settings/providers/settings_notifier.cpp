#include "features/settings/providers/settings_notifier.h"

#include "core/async/spawn.h"
#include "core/channel/vpn_service.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/storage_keys.h"
#include "features/settings/services/engine_setting_methods.h"
#include "shared/services/kill_switch.h"

#include <QJSEngine>

namespace {

const QString kTag = QStringLiteral("SETTINGS");

QString key(const char *name) {
    return QString::fromLatin1(name);
}

} // namespace

SettingsNotifier::SettingsNotifier(PreferenceStore &prefs, KillSwitch &killSwitch, VpnService &vpn,
                                   QObject *parent)
    : QObject(parent), m_prefs(prefs), m_killSwitch(killSwitch), m_vpn(vpn) {
    reload();
    connect(&m_prefs, &PreferenceStore::valueChanged, this, [this] { reload(); });
    connect(&m_killSwitch, &KillSwitch::changed, this, [this] { reload(); });
    connect(&m_killSwitch, &KillSwitch::refused, this, &SettingsNotifier::killSwitchRefused);
}

SettingsNotifier::~SettingsNotifier() = default;

std::unique_ptr<SettingsNotifier> SettingsNotifier::provide(AppScope &scope) {
    return std::make_unique<SettingsNotifier>(scope.get<PreferenceStore>(), scope.get<KillSwitch>(),
                                              scope.get<VpnService>());
}

AppSettings SettingsNotifier::load(const PreferenceStore &prefs, bool killSwitch) {
    const AppSettings fallback;
    auto flag = [&prefs](const char *name, bool absent) { return prefs.getBool(key(name)).value_or(absent); };
    auto text = [&prefs](const char *name, const QString &absent) {
        return prefs.getString(key(name)).value_or(absent);
    };
    AppSettings s;
    s.killSwitch = killSwitch;
    s.autoConnect = flag(PrefKey::autoConnect, fallback.autoConnect);
    s.blockAds = flag(PrefKey::blockAds, fallback.blockAds);
    s.blockTrackers = flag(PrefKey::blockTrackers, fallback.blockTrackers);
    s.blockMalware = flag(PrefKey::blockMalware, fallback.blockMalware);
    s.dnsServer = text(PrefKey::dnsServer, fallback.dnsServer);
    s.protocol = text(PrefKey::selectedProtocol, fallback.protocol);
    s.showSpeedGraph = flag(PrefKey::showSpeedGraph, fallback.showSpeedGraph);
    s.darkMode = flag(PrefKey::darkMode, fallback.darkMode);
    s.notifications = flag(PrefKey::notifications, fallback.notifications);
    s.startOnBoot = flag(PrefKey::startOnBoot, fallback.startOnBoot);
    s.splitTunneling = flag(PrefKey::splitTunneling, fallback.splitTunneling);
    s.language = text(PrefKey::language, fallback.language);
    s.autoReconnect = flag(PrefKey::autoReconnect, fallback.autoReconnect);
    s.ipRotation = flag(PrefKey::ipRotation, fallback.ipRotation);
    s.ipRotationInterval = text(PrefKey::ipRotationInterval, fallback.ipRotationInterval);
    return s;
}

void SettingsNotifier::reload() {
    setState(load(m_prefs, m_killSwitch.enabled()));
}

void SettingsNotifier::setState(AppSettings next) {
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

QCoro::Task<> SettingsNotifier::storeBool(const char *name, bool value) {
    const QString k = key(name);
    auto write = m_prefs.setBool(k, value);
    const bool saved = co_await std::move(write);
    if (!saved)
        throw PreferenceWriteError(k);
}

QCoro::Task<> SettingsNotifier::storeText(const char *name, QString value) {
    const QString k = key(name);
    auto write = m_prefs.setString(k, value);
    const bool saved = co_await std::move(write);
    if (!saved)
        throw PreferenceWriteError(k);
}

// Each setter changes the state first, so a watcher sees the new value before the store write
// (whose change signal then finds nothing new) and before the engine hears of it.

QCoro::Task<> SettingsNotifier::setKillSwitch(bool value) {
    // The owner moves the position (and so this state) first, then stores, then tells the engine.
    auto applying = m_killSwitch.set(value);
    co_await std::move(applying);
}

QCoro::Task<> SettingsNotifier::setAutoConnect(bool value) {
    AppSettings next = m_state;
    next.autoConnect = value;
    setState(next);
    auto write = storeBool(PrefKey::autoConnect, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setBlockAds(bool value) {
    VpnService &vpn = m_vpn;
    AppSettings next = m_state;
    next.blockAds = value;
    setState(next);
    auto write = storeBool(PrefKey::blockAds, value);
    co_await std::move(write);
    auto push = EngineSettingMethods::setBlockAds(vpn, value);
    co_await std::move(push);
}

QCoro::Task<> SettingsNotifier::setBlockTrackers(bool value) {
    AppSettings next = m_state;
    next.blockTrackers = value;
    setState(next);
    auto write = storeBool(PrefKey::blockTrackers, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setBlockMalware(bool value) {
    AppSettings next = m_state;
    next.blockMalware = value;
    setState(next);
    auto write = storeBool(PrefKey::blockMalware, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setDnsServer(QString value) {
    VpnService &vpn = m_vpn;
    AppSettings next = m_state;
    next.dnsServer = value;
    setState(next);
    auto write = storeText(PrefKey::dnsServer, value);
    co_await std::move(write);
    auto push = EngineSettingMethods::setDns(vpn, value);
    co_await std::move(push);
}

QCoro::Task<> SettingsNotifier::setProtocol(QString value) {
    AppSettings next = m_state;
    next.protocol = value;
    setState(next);
    auto write = storeText(PrefKey::selectedProtocol, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setShowSpeedGraph(bool value) {
    AppSettings next = m_state;
    next.showSpeedGraph = value;
    setState(next);
    auto write = storeBool(PrefKey::showSpeedGraph, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setStartOnBoot(bool value) {
    AppSettings next = m_state;
    next.startOnBoot = value;
    setState(next);
    auto write = storeBool(PrefKey::startOnBoot, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setLanguage(QString value) {
    AppSettings next = m_state;
    next.language = value;
    setState(next);
    auto write = storeText(PrefKey::language, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setAutoReconnect(bool value) {
    AppSettings next = m_state;
    next.autoReconnect = value;
    setState(next);
    auto write = storeBool(PrefKey::autoReconnect, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setIpRotation(bool value) {
    AppSettings next = m_state;
    next.ipRotation = value;
    setState(next);
    auto write = storeBool(PrefKey::ipRotation, value);
    co_await std::move(write);
}

QCoro::Task<> SettingsNotifier::setIpRotationInterval(QString value) {
    AppSettings next = m_state;
    next.ipRotationInterval = value;
    setState(next);
    auto write = storeText(PrefKey::ipRotationInterval, value);
    co_await std::move(write);
}

// ---- QML -----------------------------------------------------------------------------------------

void SettingsNotifier::setKillSwitchFromView(bool value) {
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
