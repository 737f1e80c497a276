/*
 * Maps raw setting values to text keys or display text by plain comparison; nothing is stored, and
 * the matching is case-sensitive.
 */
#include "features/settings/providers/settings_labels.h"

QString SettingsLabels::dnsFeedbackKey(const QString &server) {
    if (server == u"1.1.1.1")
        return QStringLiteral("feedbackDnsCloudflare");
    if (server == u"94.140.14.14")
        return QStringLiteral("feedbackDnsAdguard");
    if (server == u"8.8.8.8")
        return QStringLiteral("feedbackDnsGoogle");
    if (server == u"9.9.9.9")
        return QStringLiteral("feedbackDnsQuad9");
    if (server == u"10.0.0.1")
        return QStringLiteral("feedbackDnsQorvane");
    return QStringLiteral("feedbackDnsCustom");
}

// Lower-case "auto" does not match and gives the empty text.
QString SettingsLabels::protocolFeedbackKey(const QString &protocol) {
    return protocol == u"Auto" ? QStringLiteral("feedbackProtocolAuto") : QString();
}

QString SettingsLabels::languageLabel(const QString &code) {
    if (code == u"es")
        return QStringLiteral("Espanol");
    if (code == u"en")
        return QStringLiteral("English");
    if (code == u"fa")
        return QStringLiteral("فارسی");
    if (code == u"ru")
        return QStringLiteral("Русский");
    // Unlisted codes still get a label: "de" becomes "DE".
    return code.toUpper();
}

QString SettingsLabels::themeLabelKey(const QString &mode) {
    if (mode == u"light")
        return QStringLiteral("light");
    // This needs its own test ahead of the fallback, or "amoled" would come out as "dark".
    if (mode == u"amoled")
        return QString();
    if (mode == u"system")
        return QStringLiteral("system");
    return QStringLiteral("dark");
}

// "2.1.0" becomes "v2.1.0"; the prefix goes before any non-empty text, so the version must come
// without one.
QString SettingsLabels::versionSubtitle(const QString &version) {
    return version.isEmpty() ? QString() : QStringLiteral("v") + version;
}
