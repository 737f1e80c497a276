/*
 * Keeps track of whether the gesture hint has been shown, in memory and in the preferences.
 * Marking it goes through write, which updates memory and signals before it waits for the store.
 */
#include "features/home/utils/gesture_hint.h"

#include "core/async/spawn.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

GestureHint::GestureHint(PreferenceStore &prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {}

std::unique_ptr<GestureHint> GestureHint::provide(AppScope &scope) {
    return std::make_unique<GestureHint>(scope.get<PreferenceStore>());
}

bool GestureHint::shown() const {
    // The memory flag makes the answer true while saving is pending or after it has thrown.
    return m_marked || m_prefs.get(Prefs::gestureHintShown);
}

QCoro::Task<> GestureHint::write() {
    // Read before m_marked is set, because shown() is true from then on and the change would go
    // unnoticed.
    const bool before = shown();
    m_marked = true;
    if (!before)
        emit shownChanged();
    try {
        auto saving = m_prefs.set(Prefs::gestureHintShown, true);
        co_await std::move(saving);
    } catch (const std::exception &) {
    }
}

void GestureHint::markShown() {
    spawn(write(), QStringLiteral("HOME"));
}
