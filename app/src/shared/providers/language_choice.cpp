/*
 * Picks the start-up language without writing anything; the returned flag tells the caller whether
 * to store it.
 */
#include "shared/providers/language_choice.h"

#include "data/services/preference_store.h"
#include "data/services/prefs.h"

#include <QLocale>

LanguageChoice LanguageChoice::choose(const PreferenceStore &prefs, const QString &platformLanguage) {
    if (prefs.contains(Prefs::appLanguage))
        return {prefs.get(Prefs::appLanguage), false};
    static const QStringList supported = {QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("fa"),
                                          QStringLiteral("ru")};
    const QString chosen = supported.contains(platformLanguage) ? platformLanguage : QStringLiteral("en");
    return {chosen, true};
}

QString LanguageChoice::platformLanguage() {
    const QString name = QLocale::system().name(); // "es_AR", "C"
    // A name without "_" is kept whole: "C" becomes "c", which choose() turns into "en".
    return name.section(u'_', 0, 0).toLower();
}
