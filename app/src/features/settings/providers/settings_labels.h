#pragma once

#include <QObject>
#include <QString>

// The settings tab's subtitle and label rules, apart from the view so they can be checked.
class SettingsLabels : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The text key that describes a DNS server: the five known addresses by exact text, anything
    // else "feedbackDnsCustom".
    Q_INVOKABLE static QString dnsFeedbackKey(const QString &server);
    // The recommended badge belongs to Cloudflare's address only.
    Q_INVOKABLE static bool dnsRecommended(const QString &server) { return server == u"1.1.1.1"; }
    // "Auto" is described by a text key ("feedbackProtocolAuto"), any other identifier by itself:
    // gives the key for "Auto", else an empty text.
    Q_INVOKABLE static QString protocolFeedbackKey(const QString &protocol);
    Q_INVOKABLE static bool protocolRecommended(const QString &protocol) { return protocol == u"Auto"; }
    // A language's own name ("es" "Espanol", "en" "English", "fa" "فارسی", "ru" "Русский"); any
    // other code in capitals.
    Q_INVOKABLE static QString languageLabel(const QString &code);
    // The text key of a theme's name ("light", "system", "dark"), or "" for "amoled", which is shown
    // as "AMOLED"; anything else counts as dark.
    Q_INVOKABLE static QString themeLabelKey(const QString &mode);
    // "v" + the version, or empty while it is unknown.
    Q_INVOKABLE static QString versionSubtitle(const QString &version);
};
