#pragma once

#include <QObject>

#include <QCoroTask>

#include <memory>

class AppScope;
class PreferenceStore;
class QJSEngine;
class QQmlEngine;

// Whether the settings tab shows its advanced block (`settingsModeProvider`): the stored
// "settings_advanced_mode", false when absent.
class SettingsModeNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool advanced READ advanced NOTIFY changed)
public:
    explicit SettingsModeNotifier(PreferenceStore &prefs, QObject *parent = nullptr);

    static std::unique_ptr<SettingsModeNotifier> provide(AppScope &scope);

    bool advanced() const { return m_advanced; }

    // Flips the flag at once, then stores it; fails with PreferenceWriteError when not saved.
    QCoro::Task<> toggle();
    Q_INVOKABLE void toggleFromView();

signals:
    void changed();

private:
    PreferenceStore &m_prefs;
    bool m_advanced = false;
};
