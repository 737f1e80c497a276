#pragma once

#include <QObject>

#include <QCoroTask>

#include <memory>

class AppScope;
class PreferenceStore;

// Which home layout is shown (`dashboardModeProvider`): true = the simple dashboard, the first-run
// choice; false = the detailed one. Read once from "dashboard_mode_simple" and kept there.
class DashboardModeNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool simple READ simple NOTIFY changed)
public:
    explicit DashboardModeNotifier(PreferenceStore &prefs, QObject *parent = nullptr);

    static std::unique_ptr<DashboardModeNotifier> provide(AppScope &scope);

    bool simple() const { return m_simple; }

    // Flips the layout at once, so the home screen switches before the store has the value, then
    // stores it; fails with PreferenceWriteError when not saved.
    QCoro::Task<> toggle();
    Q_INVOKABLE void toggleFromView();

signals:
    void changed();

private:
    PreferenceStore &m_prefs;
    bool m_simple = true;
};
