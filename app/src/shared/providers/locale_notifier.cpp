#include "shared/providers/locale_notifier.h"

#include "core/async/spawn.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

#include <QGuiApplication>
#include <QLocale>

LocaleNotifier::LocaleNotifier(PreferenceStore &prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {
    const QString stored = m_prefs.get(Prefs::appLanguage);
    apply(stored);
}

std::unique_ptr<LocaleNotifier> LocaleNotifier::provide(AppScope &scope) {
    return std::make_unique<LocaleNotifier>(scope.get<PreferenceStore>());
}

bool LocaleNotifier::rtl() const {
    return AppStrings::isRtl(m_language);
}

Qt::LayoutDirection LocaleNotifier::textDirection() const {
    return rtl() ? Qt::RightToLeft : Qt::LeftToRight;
}

QCoro::Task<bool> LocaleNotifier::setLocale(QString code) {
    apply(code);
    co_return co_await m_prefs.set(Prefs::appLanguage, code);
}

void LocaleNotifier::setLocaleFromView(const QString &code) {
    spawn(setLocale(code), QStringLiteral("L10N"));
}

void LocaleNotifier::apply(const QString &code) {
    AppStrings::setCurrentLanguage(code);
    // The toolkit's own formatting follows the language too (also one outside the four tables).
    QLocale::setDefault(QLocale(code));
    // Widgets and standard dialogs follow the application's direction; the QML tree mirrors
    // through the root's LayoutMirroring.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(rtl() ? Qt::RightToLeft : Qt::LeftToRight);
    if (code == m_language)
        return;
    m_language = code;
    emit changed();
}
