/*
 * Holds the home layout choice, read from the preference store at construction, and writes each
 * flip back.
 */
#include "features/home/providers/dashboard_mode_notifier.h"

#include "core/async/spawn.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"

DashboardModeNotifier::DashboardModeNotifier(PreferenceStore &prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_simple(prefs.get(Prefs::dashboardModeSimple)) {}

std::unique_ptr<DashboardModeNotifier> DashboardModeNotifier::provide(AppScope &scope) {
    return std::make_unique<DashboardModeNotifier>(scope.get<PreferenceStore>());
}

QCoro::Task<> DashboardModeNotifier::toggle() {
    // Flipped and announced before anything suspends. A failed write throws but does not flip it
    // back, so the new layout stays on screen.
    m_simple = !m_simple;
    emit changed();
    auto write = m_prefs.set(Prefs::dashboardModeSimple, m_simple);
    const bool saved = co_await std::move(write);
    if (!saved)
        throw PreferenceWriteError(prefKey(Prefs::dashboardModeSimple));
}

void DashboardModeNotifier::toggleFromView() {
    // Gives the view a plain call with no task to await.
    spawn(toggle(), QStringLiteral("HOME"));
}
