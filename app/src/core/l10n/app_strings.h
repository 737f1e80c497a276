#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <Qt>

// The interface texts of the four languages ("es", "en", "fa", "ru"), looked up by key.
//
// The table is the data file assets/l10n/strings.tsv, compiled into the App as a resource and
// read once on first use. Lookups use the process-wide current language; a language without a
// table uses the Spanish one, and a key the table lacks comes back unchanged, so a mistyped key
// shows on screen instead of failing. Texts may hold "{n}", "{size}" or "{device}", which the
// caller replaces.
//
// We do not use qsTr/QTranslator here: they key on the source text and have neither the Spanish
// fallback nor the key echo.
class AppStrings {
public:
    using Table = QHash<QString, QString>;

    static QString get(const QString &key);
    static QString get(const QString &key, const QString &language);

    // The current language; written only on the GUI thread (start-up and LocaleNotifier).
    static QString currentLanguage();
    static void setCurrentLanguage(const QString &language);

    static bool isRtl();
    static Qt::LayoutDirection textDirection();
    static bool isRtl(const QString &language);

    // Table order: "es", "en", "fa", "ru".
    static QStringList languages();
    // Every key, in table order.
    static QStringList keys();
    // The table of one language, empty for a language without one.
    static Table table(const QString &language);

    // One getter per key that several screens share; each equals get() of the same key.
    static QString login() { return get(QStringLiteral("login")); }
    static QString email() { return get(QStringLiteral("email")); }
    static QString cancel() { return get(QStringLiteral("cancel")); }
    static QString disconnect() { return get(QStringLiteral("disconnect")); }
    static QString disconnected() { return get(QStringLiteral("disconnected")); }
    static QString support() { return get(QStringLiteral("support")); }
    static QString dark() { return get(QStringLiteral("dark")); }
    static QString system() { return get(QStringLiteral("system")); }
    static QString light() { return get(QStringLiteral("light")); }
    static QString theme() { return get(QStringLiteral("theme")); }
    static QString language() { return get(QStringLiteral("language")); }
    static QString general() { return get(QStringLiteral("general")); }
    static QString settings() { return get(QStringLiteral("settings")); }
    static QString allServers() { return get(QStringLiteral("allServers")); }
    static QString recent() { return get(QStringLiteral("recent")); }
    static QString favorites() { return get(QStringLiteral("favorites")); }
    static QString protocol() { return get(QStringLiteral("protocol")); }
    static QString delete_() { return get(QStringLiteral("delete")); }
    static QString welcomeHaveAccount() { return get(QStringLiteral("welcomeHaveAccount")); }
    static QString welcomeGetStarted() { return get(QStringLiteral("welcomeGetStarted")); }
    static QString welcomeServers() { return get(QStringLiteral("welcomeServers")); }
    static QString welcomeUltraFast() { return get(QStringLiteral("welcomeUltraFast")); }
    static QString welcomeNoLogs() { return get(QStringLiteral("welcomeNoLogs")); }
    static QString welcomeTagline() { return get(QStringLiteral("welcomeTagline")); }
    static QString connectionError() { return get(QStringLiteral("connectionError")); }
    static QString disconnecting() { return get(QStringLiteral("disconnecting")); }
    static QString retry() { return get(QStringLiteral("retry")); }
    static QString logout() { return get(QStringLiteral("logout")); }
    static QString deleteAccount() { return get(QStringLiteral("deleteAccount")); }
    static QString changePassword() { return get(QStringLiteral("changePassword")); }
    static QString account() { return get(QStringLiteral("account")); }
    static QString close() { return get(QStringLiteral("close")); }
    static QString servers() { return get(QStringLiteral("servers")); }
    static QString home() { return get(QStringLiteral("home")); }
    static QString diagnostics() { return get(QStringLiteral("diagnostics")); }
    static QString share() { return get(QStringLiteral("share")); }
    static QString recommended() { return get(QStringLiteral("recommended")); }
    static QString loading() { return get(QStringLiteral("loading")); }
    static QString noServers() { return get(QStringLiteral("noServers")); }
    static QString searchServer() { return get(QStringLiteral("searchServer")); }
    static QString termsOfService() { return get(QStringLiteral("termsOfService")); }
    static QString privacyPolicy() { return get(QStringLiteral("privacyPolicy")); }
    static QString rateApp() { return get(QStringLiteral("rateApp")); }
    static QString sendFeedback() { return get(QStringLiteral("sendFeedback")); }
    static QString version() { return get(QStringLiteral("version")); }
    static QString about() { return get(QStringLiteral("about")); }
    static QString leakTest() { return get(QStringLiteral("leakTest")); }
    static QString security() { return get(QStringLiteral("security")); }
    static QString biometricLock() { return get(QStringLiteral("biometricLock")); }
    static QString blockMalware() { return get(QStringLiteral("blockMalware")); }
    static QString blockTrackers() { return get(QStringLiteral("blockTrackers")); }
    static QString blockAds() { return get(QStringLiteral("blockAds")); }
    static QString dns() { return get(QStringLiteral("dns")); }
    static QString autoConnect() { return get(QStringLiteral("autoConnect")); }
};
