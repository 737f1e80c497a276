// The split-tunnelling list: loaded once from the engine, one meaning of "excluded" both ways,
// the search filter and the quick-access section.
#include "core/async/manual_clock.h"
#include "features/settings/providers/split_tunnel_notifier.h"
#include "support/fake_vpn_engine.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QCborMap>
#include <QSignalSpy>
#include <QTest>

using Failure = FakeVpnEngine::Failure;

namespace {

// A nullopt for enabled leaves the key out altogether, so a test can tell an entry without the key
// from one that says false.
QCborMap app(const char *package, const char *name, std::optional<bool> enabled) {
    QCborMap m;
    m.insert(QStringLiteral("packageName"), QString::fromLatin1(package));
    m.insert(QStringLiteral("appName"), QString::fromLatin1(name));
    if (enabled)
        m.insert(QStringLiteral("enabled"), *enabled);
    return m;
}

// Keeps order and duplicates, so a single comparison against the result checks both which rows are
// there and where they stand.
QStringList packages(const QVariantList &apps) {
    QStringList out;
    for (const QVariant &a : apps)
        out << a.toMap().value(QStringLiteral("packageName")).toString();
    return out;
}

// Builds rows with just the two keys the search needs, so the filter can be tested with no engine
// and no load.
QVariantList viewApps(std::initializer_list<std::pair<const char *, const char *>> items) {
    QVariantList out;
    for (const auto &[package, name] : items)
        out << QVariantMap{{"packageName", QString::fromLatin1(package)},
                           {"appName", QString::fromLatin1(name)}};
    return out;
}

} // namespace

// Each slot that loads a list builds its own clock, engine and notifier, so no choice or scripted
// failure carries over. The engine's answers must be set before load() runs, and the clock must be
// declared before the engine that is built on it.
class TestSplitTunnelNotifier : public QObject {
    Q_OBJECT
private slots:
    void loadsOnceAndShowsExcludedAsNotEnabled() {
        ManualClock clock;
        FakeVpnEngine engine{clock};
        engine.results.insert(QStringLiteral("getSplitTunnelApps"),
                              QCborArray{app("org.mozilla.firefox", "Firefox", true),
                                         app("org.example.mail", "Mail", false),
                                         app("org.example.bare", "", {})});
        SplitTunnelNotifier n(engine);
        // Loading is already true on construction, before load() is called, so a list not yet read
        // can be told from an empty one.
        QVERIFY(n.loading());
        runTask(n.load());
        QVERIFY(!n.loading());
        const QVariantList apps = n.appsForView();
        QCOMPARE(packages(apps),
                 (QStringList{"org.mozilla.firefox", "org.example.mail", "org.example.bare"}));
        // The sense is turned round on the way in: the engine's enabled true becomes excluded
        // false, and false becomes true.
        QCOMPARE(apps[0].toMap().value("excluded").toBool(), false);
        QCOMPARE(apps[1].toMap().value("excluded").toBool(), true);
        QCOMPARE(apps[2].toMap().value("excluded").toBool(), true); // absent enabled reads as false
        // The entry from the engine has no icon key, so this value is filled in by the notifier.
        QCOMPARE(apps[0].toMap().value("icon").toString(), QStringLiteral("public"));
        // An empty name stays empty in the view; the identifier is not put in its place.
        QCOMPARE(apps[2].toMap().value("appName").toString(), QString());
    }

    void theSwitchShowsThePersonsChoiceAfterTheEngineAnswers() {
        ManualClock clock;
        FakeVpnEngine engine{clock};
        // One identifier stands at positions 0 and 2 with another between them, so a change that
        // stopped at the first match would leave row 2 wrong.
        engine.results.insert(QStringLiteral("getSplitTunnelApps"),
                              QCborArray{app("org.example.twice", "A", true),
                                         app("org.example.other", "B", true),
                                         app("org.example.twice", "A again", true)});
        SplitTunnelNotifier n(engine);
        runTask(n.load());
        QSignalSpy changed(&n, &SplitTunnelNotifier::changed);
        QList<bool> shownWhenSent;
        // The hook reads the view during the engine call, which shows the order of the two steps:
        // a notifier that updated its list after the answer would record the old value here. It
        // captures locals by reference, so they must outlive the calls.
        engine.onCall = [&](const QString &method, const QCborMap &) {
            if (method == u"setSplitTunnelApp")
                shownWhenSent << n.appsForView()[0].toMap().value("excluded").toBool();
        };
        // The second argument means excluded, the opposite of the enabled flag in the loaded list.
        runTask(n.toggleApp(QStringLiteral("org.example.twice"), true));
        // Two rows change but the signal comes once, and the engine's answer brings no second one.
        QCOMPARE(changed.count(), 1);
        const QVariantList apps = n.appsForView();
        QCOMPARE(apps[0].toMap().value("excluded").toBool(), true);
        QCOMPARE(apps[1].toMap().value("excluded").toBool(), false);
        QCOMPARE(apps[2].toMap().value("excluded").toBool(), true); // both entries of that identifier
        QCOMPARE(engine.invocations.last().method, QStringLiteral("setSplitTunnelApp"));
        // The outgoing key is excluded with the same sense as the argument, so nothing is inverted
        // on this side.
        QCOMPARE(engine.invocations.last().args.toVariantMap(),
                 (QVariantMap{{"packageName", "org.example.twice"}, {"excluded", true}}));
        runTask(n.toggleApp(QStringLiteral("org.example.twice"), false));
        QCOMPARE(n.appsForView()[0].toMap().value("excluded").toBool(), false);
        // Each change showed before the engine heard of it.
        QCOMPARE(shownWhenSent, (QList<bool>{true, false}));
    }

    // A refusal by the engine is swallowed by toggleApp, while a missing engine or a lost channel
    // reaches the caller as an exception. The enum travels through the table as an int and is cast
    // back in the test.
    void failuresOfAChange_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("reachesCaller");
        QTest::newRow("engine refuses") << int(Failure::Refuse) << false;
        QTest::newRow("no engine") << int(Failure::NoEngine) << true;
        QTest::newRow("channel lost") << int(Failure::Channel) << true;
    }
    void failuresOfAChange() {
        QFETCH(int, failure);
        QFETCH(bool, reachesCaller);
        ManualClock clock;
        FakeVpnEngine engine{clock};
        engine.results.insert(QStringLiteral("getSplitTunnelApps"), QCborArray{app("a", "A", true)});
        SplitTunnelNotifier n(engine);
        runTask(n.load());
        // The failure is tied to the method name, so it hits the change and not the load that must
        // first supply row "a".
        engine.failures.insert(QStringLiteral("setSplitTunnelApp"), Failure(failure));
        bool failed = false;
        try {
            runTask(n.toggleApp(QStringLiteral("a"), true));
        } catch (const std::exception &) {
            failed = true;
        }
        QCOMPARE(failed, reachesCaller);
        QCOMPARE(n.appsForView()[0].toMap().value("excluded").toBool(), true); // the local change stays
    }

    // Unlike a change, a load with no engine must not throw: nothing here catches, so an exception
    // would fail the test. Loading must still end, or the view would wait for ever.
    void anUnreadableListIsEmpty() {
        ManualClock clock;
        FakeVpnEngine engine{clock};
        engine.failures.insert(QStringLiteral("getSplitTunnelApps"), Failure::NoEngine);
        SplitTunnelNotifier n(engine);
        runTask(n.load());
        QVERIFY(!n.loading());
        QVERIFY(n.appsForView().isEmpty());
    }

    // The search ignores letter case and looks in both name and identifier. It is used as typed: "
    // mail" finds nothing, because neither "Mail" nor "org.example.mail" has a blank before those
    // letters, while "media p" is found inside "VLC media player".
    void filter_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("empty keeps all")
            << "" << QStringList{"org.mozilla.firefox", "org.example.mail", "vlc"};
        QTest::newRow("name, capitals") << "MAIL" << QStringList{"org.example.mail"};
        QTest::newRow("identifier") << "mozilla" << QStringList{"org.mozilla.firefox"};
        QTest::newRow("not trimmed") << " mail" << QStringList{};
        QTest::newRow("blank inside a name") << "media p" << QStringList{"vlc"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void filter() {
        QFETCH(QString, search);
        QFETCH(QStringList, kept);
        const QVariantList apps = viewApps(
            {{"org.mozilla.firefox", "Firefox"}, {"org.example.mail", "Mail"}, {"vlc", "VLC media player"}});
        QCOMPARE(packages(SplitTunnelNotifier::filtered(apps, search)), kept);
        // Quick access ignores the search: it works on the whole list, in its order.
        QCOMPARE(packages(SplitTunnelNotifier::quickAccess(apps)),
                 (QStringList{"org.mozilla.firefox", "vlc"}));
    }
};

// Gives the tests a QCoreApplication without a GUI. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSplitTunnelNotifier)
#include "tst_split_tunnel_notifier.moc"
