/*
 * Checks that the favourites sheet and the servers tab work on one stored set. FavoritesNotifier
 * is built on ServersNotifier alone and reaches the PreferenceStore through it, adding a limit of
 * three that the tab does not have. A test may first put a stored form into the preferences, then
 * calls start() to make both notifiers, changes the set through either one and compares the two
 * views, the stored list and sometimes a fresh load.
 */
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/servers/providers/favorites_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kKey = QString::fromLatin1(PrefKey::favoriteServers);

struct Fixture {
    ManualClock clock;
    FakeServersBackend backend{clock};
    FakeTcpProber prober{clock};
    QTemporaryDir dir;
    // Loaded while the Fixture is being built, so dir has to be declared above it, just as clock
    // has to come before the backend and prober that take it.
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    std::unique_ptr<ServersNotifier> servers;
    std::unique_ptr<FavoritesNotifier> sheet;

    // Kept apart from construction so that a test can store favourites before the notifiers are
    // made. The returned sheet still belongs to the Fixture and is built after the servers
    // notifier it refers to.
    FavoritesNotifier &start() {
        servers = std::make_unique<ServersNotifier>(backend, *prefs, prober, clock);
        sheet = std::make_unique<FavoritesNotifier>(*servers);
        return *sheet;
    }
    std::optional<QStringList> stored() const { return prefs->getStringList(kKey); }
    // What the next run loads.
    QStringList reloaded() {
        // A second store is loaded from the same path, so only what has been saved to the file
        // counts, not what the first store holds in memory.
        auto again = PreferenceStore::load(prefs->path());
        FakeServersBackend b(clock);
        ServersNotifier n(b, *again, prober, clock);
        return n.favoriteIds();
    }
};

} // namespace

class TestFavorites : public QObject {
    Q_OBJECT
private slots:
    void storedFormsLoad_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("expected");
        // A text list and a JSON array held as text are both accepted, and a repeated id keeps its
        // first place. Text that does not parse, or an array with an entry that is not a string,
        // gives an empty set: the x beside the number is not rescued.
        QTest::newRow("list with a repeat") << QVariant(QStringList{"a", "b", "a"}) << QStringList{"a", "b"};
        QTest::newRow("JSON text") << QVariant(QStringLiteral(R"(["x","y"])")) << QStringList{"x", "y"};
        QTest::newRow("invalid JSON") << QVariant(QStringLiteral("[x,")) << QStringList{};
        QTest::newRow("array with a number") << QVariant(QStringLiteral(R"(["x",1])")) << QStringList{};
        QTest::newRow("nothing stored") << QVariant() << QStringList{};
    }
    void storedFormsLoad() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, expected);
        Fixture f;
        if (stored.typeId() == QMetaType::QStringList)
            runTask(f.prefs->setStringList(kKey, stored.toStringList()));
        else if (stored.isValid())
            runTask(f.prefs->setString(kKey, stored.toString()));
        FavoritesNotifier &sheet = f.start();
        QCOMPARE(sheet.ids(), expected);
        QCOMPARE(f.servers->favoriteIds(), expected);
    }

    void fourthAdditionIsRefusedAndRemovalFromAFullSetAllowed() {
        Fixture f;
        FavoritesNotifier &sheet = f.start();
        for (const char *id : {"a", "b", "c"})
            QVERIFY(runTask(sheet.toggleFavorite(QString::fromLatin1(id))));
        QVERIFY(sheet.isFull());
        QSignalSpy spy(&sheet, &FavoritesNotifier::changed);
        QVERIFY(!runTask(sheet.toggleFavorite("d")));
        // toggle() answers straight away whether the change was accepted, while toggleFavorite()
        // has to be awaited. Both refuse a fourth id, and a refusal sends no changed signal.
        QVERIFY(!sheet.toggle("d"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(f.stored(), std::optional<QStringList>({"a", "b", "c"}));
        QVERIFY(runTask(sheet.toggleFavorite("b")));
        QCOMPARE(f.stored(), std::optional<QStringList>({"a", "c"}));
        QVERIFY(sheet.toggle("d"));
        QCOMPARE(sheet.ids(), (QStringList{"a", "c", "d"}));
    }

    // The servers tab has no limit; the sheet then only lets the set shrink below its three.
    void largerSetCanOnlyShrinkFromTheSheet() {
        Fixture f;
        runTask(f.prefs->setStringList(kKey, {"a", "b", "c", "d", "e"}));
        FavoritesNotifier &sheet = f.start();
        // Five ids are over the limit, so adding is refused. Removing a and b leaves c, d and e,
        // still a full three. Only when c goes is there room, and x then joins behind d and e.
        QVERIFY(!runTask(sheet.toggleFavorite("x")));
        QVERIFY(runTask(sheet.toggleFavorite("a")));
        QVERIFY(runTask(sheet.toggleFavorite("b")));
        QVERIFY(!runTask(sheet.toggleFavorite("x"))); // three left
        QVERIFY(runTask(sheet.toggleFavorite("c")));
        QVERIFY(runTask(sheet.toggleFavorite("x")));
        QCOMPARE(f.stored(), std::optional<QStringList>({"d", "e", "x"}));
    }

    // One set: whatever either view changes, both show it and the next run loads it.
    void sheetAndServersTabShareOneSet() {
        Fixture f;
        FavoritesNotifier &sheet = f.start();
        runTask(f.servers->toggleFavorite("tab1"));
        QVERIFY(sheet.contains("tab1"));
        QVERIFY(runTask(sheet.toggleFavorite("sheet1")));
        QVERIFY(f.servers->isFavorite("sheet1"));
        QVERIFY(runTask(sheet.toggleFavorite("tab1"))); // removes it from the one set
        QVERIFY(!f.servers->isFavorite("tab1"));
        runTask(f.servers->toggleFavorite("tab2"));
        QCOMPARE(f.servers->favoriteIds(), (QStringList{"sheet1", "tab2"}));
        QCOMPARE(sheet.ids(), f.servers->favoriteIds());
        QCOMPARE(f.prefs->kindOf(kKey), std::optional(PreferenceStore::Kind::TextList));
        QCOMPARE(f.reloaded(), (QStringList{"sheet1", "tab2"}));
    }

    // A star states the wanted membership: repeating it (two taps racing) changes nothing more.
    void settingTheWantedMembershipIsIdempotent() {
        Fixture f;
        f.start();
        ServersNotifier &n = *f.servers;
        QSignalSpy spy(&n, &ServersNotifier::changed);
        runTask(n.setFavorite("a", true));
        runTask(n.setFavorite("a", true));
        runTask(n.setFavorite("b", false));
        QCOMPARE(n.favoriteIds(), QStringList{"a"});
        // Only the first of the three calls changes anything: the second asks for what is already
        // so, and b was never in the set.
        QCOMPARE(spy.count(), 1);
        runTask(n.setFavorite("a", false));
        runTask(n.setFavorite("a", false));
        QCOMPARE(n.favoriteIds(), QStringList{});
        // Removing the last id stores an empty list and keeps the key, so the expected value is an
        // optional holding an empty list, not an empty optional.
        QCOMPARE(f.stored(), std::optional<QStringList>(QStringList{}));
    }

    // The stored set is read when the notifier is made, so a change right after start works on it.
    void changeRightAfterStartKeepsTheStoredSet() {
        Fixture f;
        runTask(f.prefs->setString(kKey, R"(["a","b"])"));
        FavoritesNotifier &sheet = f.start();
        QVERIFY(sheet.toggle("c"));
        f.clock.advance(std::chrono::seconds(1));
        // toggle() may return before the save is done, so the comparison is retried while the
        // event loop runs. The set began as JSON text and is read back as a text list, so the
        // change also rewrites the older form.
        QTRY_COMPARE(f.stored(), std::optional<QStringList>({"a", "b", "c"}));
        QCOMPARE(f.reloaded(), (QStringList{"a", "b", "c"}));
    }
};

QTEST_GUILESS_MAIN(TestFavorites)
#include "tst_favorites.moc"
