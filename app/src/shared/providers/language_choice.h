#pragma once

#include <QString>

class PreferenceStore;

// The start-up's choice of interface language:
// - a stored "app_language" text is used as it is (also one outside the four tables);
// - a stored value of another kind gives "es";
// - with nothing stored, the platform language when it is one of es/en/fa/ru, else "en", and
//   that choice is then stored.
struct LanguageChoice {
    QString language;
    bool store = false;

    static LanguageChoice choose(const PreferenceStore &prefs, const QString &platformLanguage);
    // The platform's language code, without region ("es" for es_AR).
    static QString platformLanguage();
};
