// What the error banner and the status strip say for the connection's errors and states.

#include "features/home/utils/banner_rules.h"

#include <QTest>

using State = VpnConnectionState;

// Checks BannerRules as functions of their arguments, with no window. An error message becomes
// either a translation key or a text to show as it stands, and a connection state becomes a strip
// with visibility, key, colour and a turning flag. stripText() then joins that strip with the
// translated text and the server name, which is why the strip itself carries a key and no wording.
class TestBannerRules : public QObject {
    Q_OBJECT
private slots:
    // In these rows key and shown are not filled together: a matched message yields a key, a short
    // unmatched one is shown unchanged, and an empty one yields neither. Matching looks for part
    // of the message and respects case, so timeout matches and TIMEOUT does not.
    void simplifyError_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("timed out") << "Connection timed out"
                                   << "errorTimeout"
                                   << "";
        QTest::newRow("cannot run") << "xray: Cannot run program"
                                    << "errorVpnEngine"
                                    << "";
        QTest::newRow("permission") << "Permission denied (13)"
                                    << "errorVpnEngine"
                                    << "";
        QTest::newRow("plugin") << "MissingPluginException"
                                << "errorVpnEngine"
                                << "";
        QTest::newRow("no links") << "No VPN link for server"
                                  << "errorNoLinks"
                                  << "";
        QTest::newRow("no links, Spanish") << "No hay enlaces disponibles"
                                           << "errorNoLinks"
                                           << "";
        QTest::newRow("credential") << "Sin credencial"
                                    << "errorNoCredential"
                                    << "";
        QTest::newRow("case-sensitive: TIMEOUT is shown as is") << "TIMEOUT"
                                                                << ""
                                                                << "TIMEOUT";
        // Two messages that fit two rules fix the order: engine is tried before timeout, and
        // timeout before credential. Reordering the rules would change the key for such messages.
        QTest::newRow("earlier rule wins") << "timeout reading credencial"
                                           << "errorTimeout"
                                           << "";
        QTest::newRow("engine before timeout") << "Cannot run: timeout"
                                               << "errorVpnEngine"
                                               << "";
        // The limit is inclusive: 100 units are still shown, and one more turns the message into
        // the generic error.
        const QString hundred(100, QLatin1Char('x'));
        QTest::newRow("exactly 100 units") << hundred << "" << hundred;
        QTest::newRow("101 units") << hundred + QLatin1Char('x') << "errorGeneric"
                                   << "";
        // Length is counted in UTF-16 units: 50 emoji are 100 units.
        QString emoji;
        // A four-byte UTF-8 sequence becomes a surrogate pair in a QString, so each round adds two
        // units. Counting characters would give 50 here and let 51 through; counting bytes would
        // give 200 and refuse both.
        for (int i = 0; i < 50; ++i)
            emoji += QString::fromUtf8("\xF0\x9F\x94\x92");
        QTest::newRow("50 emoji are 100 units") << emoji << "" << emoji;
        QTest::newRow("51 emoji are 102 units")
            << emoji + QString::fromUtf8("\xF0\x9F\x94\x92") << "errorGeneric"
            << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void simplifyError() {
        QFETCH(QString, message);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        const auto simplified = BannerRules::simplifyError(message);
        QCOMPARE(simplified.key, key);
        QCOMPARE(simplified.text, shown);
    }

    // The line column is what stripText() returns when the key's text is Protected. Disconnected
    // gives an empty line even though a text and a server are passed in. Turning is true just for
    // the two states in transition.
    void stripPerState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("turning");
        QTest::newRow("disconnected: no strip") << State::Disconnected << "Frankfurt" << false << ""
                                                << "" << false;
        QTest::newRow("connected with a server")
            << State::Connected << "Frankfurt" << true << "statusProtected"
            << "Protected · Frankfurt" << false;
        // With no server name the separator must go as well, or the line would end in a dangling
        // dot.
        QTest::newRow("connected without a name") << State::Connected << "" << true << "statusProtected"
                                                  << "Protected" << false;
        QTest::newRow("connecting") << State::Connecting << "Frankfurt" << true << "statusConnecting"
                                    << "Protected" << true;
        QTest::newRow("disconnecting says so")
            << State::Disconnecting << "Frankfurt" << true << "disconnecting"
            << "Protected" << true;
        QTest::newRow("error") << State::Error << "Frankfurt" << true << "connectionError"
                               << "Protected" << false;
    }
    void stripPerState() {
        QFETCH(State, state);
        QFETCH(QString, server);
        QFETCH(bool, visible);
        QFETCH(QString, key);
        QFETCH(QString, line);
        QFETCH(bool, turning);
        // The state is passed twice on the way, once to build the strip and again to stripText(),
        // which needs it to decide about the server name.
        const auto strip = BannerRules::strip(state);
        QCOMPARE(strip.visible, visible);
        QCOMPARE(strip.key, key);
        QCOMPARE(strip.turning, turning);
        // "Protected" stands for whatever the key's text is: only connected adds the server.
        QCOMPARE(BannerRules::stripText(strip, QStringLiteral("Protected"), server, state), line);
    }

    // fromRgba() reads the value as alpha, red, green, blue and keeps the alpha, so the comparison
    // also requires the colours to be fully opaque.
    void stripColours() {
        QCOMPARE(BannerRules::strip(State::Connected).color, QColor::fromRgba(0xFF00E676));
        QCOMPARE(BannerRules::strip(State::Disconnecting).color, QColor::fromRgba(0xFFFF9800));
        QCOMPARE(BannerRules::strip(State::Error).color, QColor::fromRgba(0xFFFF4444));
    }
};

// QColor is a plain value type, so these tests need no GUI application.
QTEST_GUILESS_MAIN(TestBannerRules)
#include "tst_banner_rules.moc"
