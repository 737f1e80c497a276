#pragma once

#include "data/services/prefs.h"
#include "features/settings/providers/app_settings.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

class AppScope;
class KillSwitch;
class PreferenceStore;
class QJSEngine;
class QQmlEngine;
class VpnService;

// The settings tab's state (`settingsProvider`): AppSettings, loaded from the preference store when
// created and kept equal to it. Every writer of a settings key (this notifier, the connection
// notifier, the default pass) is seen at once through the store's change signal; the kill switch
// follows its one owner, KillSwitch.
//
// A setter changes the state, then stores the value, then, for the kill switch, the DNS server and
// ad blocking, tells the engine. It completes when its last step has. A store write that fails
// fails it with PreferenceWriteError (the state keeps the new value). The engine's refusal of DNS
// or ad blocking is logged and ignored; its refusal of the kill switch puts the switch back (see
// KillSwitch) and sends killSwitchRefused. A missing engine fails the setter after the state and
// the store have changed.
class SettingsNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppSettings state READ state NOTIFY changed)
public:
    SettingsNotifier(PreferenceStore &prefs, KillSwitch &killSwitch, VpnService &vpn,
                     QObject *parent = nullptr);
    ~SettingsNotifier() override;

    static std::unique_ptr<SettingsNotifier> provide(AppScope &scope);

    const AppSettings &state() const { return m_state; }

    QCoro::Task<> setKillSwitch(bool value);
    QCoro::Task<> setAutoConnect(bool value);
    QCoro::Task<> setBlockAds(bool value);
    QCoro::Task<> setBlockTrackers(bool value);
    QCoro::Task<> setBlockMalware(bool value);
    QCoro::Task<> setDnsServer(QString value);
    QCoro::Task<> setProtocol(QString value);
    QCoro::Task<> setShowSpeedGraph(bool value);
    QCoro::Task<> setStartOnBoot(bool value);
    QCoro::Task<> setLanguage(QString value);
    QCoro::Task<> setAutoReconnect(bool value);
    QCoro::Task<> setIpRotation(bool value);
    QCoro::Task<> setIpRotationInterval(QString value);

    // The same setters for the screens: started, not awaited; a failure reaches the debug log.
    Q_INVOKABLE void setKillSwitchFromView(bool value);
    Q_INVOKABLE void setAutoConnectFromView(bool value);
    Q_INVOKABLE void setBlockAdsFromView(bool value);
    Q_INVOKABLE void setBlockTrackersFromView(bool value);
    Q_INVOKABLE void setBlockMalwareFromView(bool value);
    Q_INVOKABLE void setDnsServerFromView(const QString &value);
    Q_INVOKABLE void setProtocolFromView(const QString &value);
    Q_INVOKABLE void setShowSpeedGraphFromView(bool value);
    Q_INVOKABLE void setStartOnBootFromView(bool value);
    Q_INVOKABLE void setLanguageFromView(const QString &value);
    Q_INVOKABLE void setAutoReconnectFromView(bool value);
    Q_INVOKABLE void setIpRotationFromView(bool value);
    Q_INVOKABLE void setIpRotationIntervalFromView(const QString &value);

    // The whole record as the store holds it now (fallbacks for absent keys); the kill switch from
    // its owner.
    static AppSettings load(const PreferenceStore &prefs, bool killSwitch);

signals:
    void changed();
    // The engine refused to move the kill switch to `requested`; the switch shows the engine's
    // position again. The screens say so.
    void killSwitchRefused(bool requested);

private:
    void setState(AppSettings next);
    void reload();
    // Puts `value` into the state's `field`, then stores it under `def`; a failed write throws
    // PreferenceWriteError.
    template <typename T> QCoro::Task<> changeStored(T AppSettings::*field, PrefDef<T> def, T value);

    PreferenceStore &m_prefs;
    KillSwitch &m_killSwitch;
    VpnService &m_vpn;
    AppSettings m_state;
};
