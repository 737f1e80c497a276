// The settings tab's subtitle rules: which text describes a DNS server, a protocol, a language and
// a theme, and where the recommended badge goes.
#include "features/settings/providers/settings_labels.h"

#include <QTest>

// Checks the pure text rules behind the settings rows, with no store, engine or fixture. The
// functions are static and map a stored value to a translation key, a literal label or a badge
// flag. Values outside the known set matter most: each function has its own way of ending for
// them, from a custom or empty key to a default theme.
class TestSettingsLabels : public QObject {
    Q_OBJECT
private slots:
    void dnsSubtitleAndBadge_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("badge");
        QTest::newRow("cloudflare") << "1.1.1.1"
                                    << "feedbackDnsCloudflare" << true;
        QTest::newRow("adguard") << "94.140.14.14"
                                 << "feedbackDnsAdguard" << false;
        QTest::newRow("google") << "8.8.8.8"
                                << "feedbackDnsGoogle" << false;
        QTest::newRow("quad9") << "9.9.9.9"
                               << "feedbackDnsQuad9" << false;
        QTest::newRow("qorvane") << "10.0.0.1"
                                 << "feedbackDnsQorvane" << false;
        // A name is not an address: only the exact address text selects a provider's subtitle, so
        // this one counts as custom.
        QTest::newRow("seed text") << "Qorvane DNS"
                                   << "feedbackDnsCustom" << false;
        QTest::newRow("padded") << " 1.1.1.1"
                                << "feedbackDnsCustom" << false;
        QTest::newRow("empty") << ""
                               << "feedbackDnsCustom" << false;
    }
    void dnsSubtitleAndBadge() {
        QFETCH(QString, server);
        QFETCH(QString, key);
        QFETCH(bool, badge);
        QCOMPARE(SettingsLabels::dnsFeedbackKey(server), key);
        QCOMPARE(SettingsLabels::dnsRecommended(server), badge);
    }

    void protocolSubtitleAndBadge() {
        QCOMPARE(SettingsLabels::protocolFeedbackKey("Auto"), QStringLiteral("feedbackProtocolAuto"));
        QVERIFY(SettingsLabels::protocolRecommended("Auto"));
        // The lower-case "auto" is here because identifiers are case-sensitive: only "Auto" has a
        // subtitle and the badge.
        for (const char *id : {"Hysteria2", "VLESS+Reality", "WireGuard", "auto"}) {
            // An empty key stands for no subtitle; QString comparison treats null and empty text
            // as equal.
            QCOMPARE(SettingsLabels::protocolFeedbackKey(QString::fromLatin1(id)), QString());
            QVERIFY(!SettingsLabels::protocolRecommended(QString::fromLatin1(id)));
        }
    }

    void languageLabels_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("es") << "es"
                            << "Espanol";
        QTest::newRow("en") << "en"
                            << "English";
        QTest::newRow("fa") << "fa" << QStringLiteral("فارسی");
        QTest::newRow("ru") << "ru" << QStringLiteral("Русский");
        // A code without a label of its own is shown in capitals, so "de" becomes "DE".
        QTest::newRow("unknown") << "de"
                                 << "DE";
    }
    void languageLabels() {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(SettingsLabels::languageLabel(code), label);
    }

    void themeLabels() {
        QCOMPARE(SettingsLabels::themeLabelKey("light"), QStringLiteral("light"));
        QCOMPARE(SettingsLabels::themeLabelKey("system"), QStringLiteral("system"));
        QCOMPARE(SettingsLabels::themeLabelKey("amoled"), QString()); // shown as "AMOLED"
        QCOMPARE(SettingsLabels::themeLabelKey("dark"), QStringLiteral("dark"));
        // An unknown theme name falls back to the dark label, unlike "amoled", which gives an
        // empty key.
        QCOMPARE(SettingsLabels::themeLabelKey("sepia"), QStringLiteral("dark"));
        QCOMPARE(SettingsLabels::versionSubtitle("1.4.0"), QStringLiteral("v1.4.0"));
        // An empty version gives an empty subtitle, not a lone "v".
        QCOMPARE(SettingsLabels::versionSubtitle(""), QString());
    }
};

QTEST_GUILESS_MAIN(TestSettingsLabels)
#include "tst_settings_labels.moc"
