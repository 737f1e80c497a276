/*
 * Holds the chosen theme mode as text, read from the preferences at construction and written back
 * by setTheme().
 */
#include "shared/providers/theme_mode_notifier.h"

#include "core/async/spawn.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

namespace {
const QString kDefaultMode = QString::fromUtf8(Prefs::themeMode.fallback);
}

ThemeModeNotifier::ThemeModeNotifier(PreferenceStore &prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_mode(prefs.get(Prefs::themeMode)) {}

std::unique_ptr<ThemeModeNotifier> ThemeModeNotifier::provide(AppScope &scope) {
    return std::make_unique<ThemeModeNotifier>(scope.get<PreferenceStore>());
}

// The type must match exactly: a plain integer is not taken as a Mode and gives the default. Text
// passes through unvalidated.
QString ThemeModeNotifier::modeText(const QVariant &value) {
    if (value.metaType() == QMetaType::fromType<Mode>()) {
        switch (value.value<Mode>()) {
        case Mode::System:
            return QStringLiteral("system");
        case Mode::Light:
            return QStringLiteral("light");
        case Mode::Dark:
            return QStringLiteral("dark");
        }
    }
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return kDefaultMode;
}

// Views are told before the write completes, so they need not wait for it. The store is written
// even when the mode is unchanged.
QCoro::Task<bool> ThemeModeNotifier::setTheme(QVariant value) {
    const QString mode = modeText(value);
    if (mode != m_mode) {
        m_mode = mode;
        emit changed();
    }
    co_return co_await m_prefs.set(Prefs::themeMode, mode);
}

void ThemeModeNotifier::choose(const QString &mode) {
    spawn(setTheme(QVariant(mode)), QStringLiteral("THEME"));
}
