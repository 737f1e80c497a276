// The settings' engine methods: names and argument keys, which failures are swallowed, and how the
// two readers turn any answer into a list or an unknown network.
#include "core/async/manual_clock.h"
#include "core/channel/missing_handler.h"
#include "features/settings/services/engine_setting_methods.h"
#include "support/fake_vpn_engine.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QTest>

using Failure = FakeVpnEngine::Failure;

// Test data columns store their values in QVariant, which needs these types known to the meta-type
// system. The macro belongs at global scope, ahead of the first use of the type.
Q_DECLARE_METATYPE(SplitTunnelApp)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestEngineSettingMethods : public QObject {
    Q_OBJECT
private slots:
    // The calls are recorded in order, so the index ties each record to its setter. Argument maps
    // are compared whole: a missing key, a renamed one or an extra one fails alike.
    void settersSendTheirNamesAndKeys() {
        ManualClock clock;
        FakeVpnEngine engine{clock};
        runTask(EngineSettingMethods::setDns(engine, QStringLiteral("1.1.1.1")));
        runTask(EngineSettingMethods::setBlockAds(engine, false));
        runTask(EngineSettingMethods::setSplitTunnelApp(engine, QStringLiteral("org.example.mail"), true));
        QCOMPARE(engine.invocations.size(), 3);
        QCOMPARE(engine.invocations[0].method, QStringLiteral("setDns"));
        QCOMPARE(engine.invocations[0].args.toVariantMap(), (QVariantMap{{"server", "1.1.1.1"}}));
        QCOMPARE(engine.invocations[1].method, QStringLiteral("setBlockAds"));
        QCOMPARE(engine.invocations[1].args.toVariantMap(), (QVariantMap{{"enabled", false}}));
        QCOMPARE(engine.invocations[2].method, QStringLiteral("setSplitTunnelApp"));
        QCOMPARE(engine.invocations[2].args.toVariantMap(),
                 (QVariantMap{{"packageName", "org.example.mail"}, {"excluded", true}}));
    }

    // A refusal is an answer from the engine, and the setter's task then ends normally. With no
    // engine or a lost channel the exception reaches the caller.
    void onlyTheEnginesRefusalIsSwallowed_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("fails");
        QTest::newRow("refused") << int(Failure::Refuse) << false;
        QTest::newRow("no engine") << int(Failure::NoEngine) << true;
        QTest::newRow("channel lost") << int(Failure::Channel) << true;
    }
    void onlyTheEnginesRefusalIsSwallowed() {
        QFETCH(int, failure);
        QFETCH(bool, fails);
        ManualClock clock;
        FakeVpnEngine engine{clock};
        // The fake fails by method name, so the same failure is set for the three setters and one
        // loop can check them.
        for (const char *method : {"setDns", "setBlockAds", "setSplitTunnelApp"})
            engine.failures.insert(QString::fromLatin1(method), Failure(failure));
        // Functions rather than ready tasks, so that each call is made inside the try block below,
        // wherever its exception arises.
        const std::function<QCoro::Task<>()> calls[] = {
            [&] { return EngineSettingMethods::setDns(engine, QStringLiteral("9.9.9.9")); },
            [&] { return EngineSettingMethods::setBlockAds(engine, true); },
            [&] { return EngineSettingMethods::setSplitTunnelApp(engine, QStringLiteral("a"), false); },
        };
        for (const auto &call : calls) {
            bool failed = false;
            try {
                runTask(call());
            } catch (const std::exception &) {
                failed = true;
            }
            // Compared in both directions: a swallowed channel loss fails the row just as an
            // escaping refusal does.
            QCOMPARE(failed, fails);
        }
        // Beyond failing at all, a missing engine must keep its own exception type, so that
        // callers can tell it from other failures. The empty server text plays no part, as the
        // fake fails the method by name.
        if (failure == int(Failure::NoEngine))
            QVERIFY_THROWS_EXCEPTION(MissingHandler, runTask(EngineSettingMethods::setDns(engine, {})));
    }

    void appsFromTheEnginesAnswer_data() {
        QTest::addColumn<QCborValue>("answer");
        QTest::addColumn<QList<SplitTunnelApp>>("apps");
        QCborMap full;
        full.insert(QStringLiteral("packageName"), QStringLiteral("org.example.mail"));
        full.insert(QStringLiteral("appName"), QStringLiteral("Mail"));
        full.insert(QStringLiteral("enabled"), true);
        // This map has no packageName and a text where a bool belongs. Both fields come out as
        // nullopt and the app stays in the list with its name.
        QCborMap partial;
        partial.insert(QStringLiteral("appName"), QStringLiteral("Player"));
        partial.insert(QStringLiteral("enabled"), QStringLiteral("yes")); // wrong kind: left out
        // Null and a plain text are answers of the wrong kind, and they give the same empty list
        // as an empty array does.
        QTest::newRow("null") << QCborValue(nullptr) << QList<SplitTunnelApp>{};
        QTest::newRow("not a list") << QCborValue(QStringLiteral("apps")) << QList<SplitTunnelApp>{};
        QTest::newRow("empty") << QCborValue(QCborArray{}) << QList<SplitTunnelApp>{};
        // Three items go in and two apps come out: the bare 7 is not a map and is dropped without
        // spoiling its neighbours. Order is kept.
        QTest::newRow("full and partial")
            << QCborValue(QCborArray{full, partial, 7})
            << QList<SplitTunnelApp>{{QStringLiteral("org.example.mail"), QStringLiteral("Mail"), true},
                                     {std::nullopt, QStringLiteral("Player"), std::nullopt}};
    }
    void appsFromTheEnginesAnswer() {
        QFETCH(QCborValue, answer);
        QFETCH(QList<SplitTunnelApp>, apps);
        ManualClock clock;
        FakeVpnEngine engine{clock};
        engine.results.insert(QStringLiteral("getSplitTunnelApps"), answer);
        QCOMPARE(runTask(EngineSettingMethods::getSplitTunnelApps(engine)), apps);
        QCOMPARE(engine.invocations.last().method, QStringLiteral("getSplitTunnelApps"));
        // The reader asks by name alone; an argument added to the call would fail here.
        QVERIFY(engine.invocations.last().args.isEmpty());
    }

    // In contrast to the setters, the readers turn a missing engine and a lost channel into an
    // empty result too, so callers need no error handling for them.
    void readersNeverFail() {
        for (Failure failure : {Failure::Refuse, Failure::NoEngine, Failure::Channel}) {
            // A new engine for each round, so neither failures nor recorded calls carry over from
            // the previous one.
            ManualClock clock;
            FakeVpnEngine engine{clock};
            engine.failures.insert(QStringLiteral("getSplitTunnelApps"), failure);
            engine.failures.insert(QStringLiteral("getCurrentSsid"), failure);
            QVERIFY(runTask(EngineSettingMethods::getSplitTunnelApps(engine)).isEmpty());
            QCOMPARE(runTask(EngineSettingMethods::getCurrentSsid(engine)), std::nullopt);
        }
    }

    // An unknown network is nullopt, not an empty text. The placeholders count just as whole
    // texts: "0x" alone means unknown, while "0xCafe" is a network name and is kept.
    void ssidFromTheEnginesAnswer_data() {
        QTest::addColumn<QCborValue>("answer");
        QTest::addColumn<std::optional<QString>>("ssid");
        QTest::newRow("name") << QCborValue(QStringLiteral("Home")) << std::optional<QString>("Home");
        QTest::newRow("empty") << QCborValue(QString()) << std::optional<QString>();
        QTest::newRow("unknown ssid")
            << QCborValue(QStringLiteral("<unknown ssid>")) << std::optional<QString>();
        QTest::newRow("0x") << QCborValue(QStringLiteral("0x")) << std::optional<QString>();
        QTest::newRow("null") << QCborValue(nullptr) << std::optional<QString>();
        // A number is not converted to the text "5"; an answer that is not text means unknown.
        QTest::newRow("number") << QCborValue(5) << std::optional<QString>();
        QTest::newRow("0x inside a name")
            << QCborValue(QStringLiteral("0xCafe")) << std::optional<QString>("0xCafe");
    }
    void ssidFromTheEnginesAnswer() {
        QFETCH(QCborValue, answer);
        QFETCH(std::optional<QString>, ssid);
        ManualClock clock;
        FakeVpnEngine engine{clock};
        engine.results.insert(QStringLiteral("getCurrentSsid"), answer);
        QCOMPARE(runTask(EngineSettingMethods::getCurrentSsid(engine)), ssid);
    }
};

QTEST_GUILESS_MAIN(TestEngineSettingMethods)
#include "tst_engine_setting_methods.moc"
