/*
 * Checks how the server catalogue is loaded, cached, ranked and published, with fakes standing in
 * for the network and a hand-driven clock standing in for time. A test first fills the fake
 * backend, the preferences or the probe times and then builds the notifier, because construction
 * starts the load. What the state holds afterwards depends on how far the clock has been moved.
 * Work that waits on a delay is started first, then the clock is advanced, then the result is
 * collected. Three tests build their objects by hand, to time a repository alone or to choose what
 * is destroyed first.
 */
#include "core/async/manual_clock.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/servers/providers/server_repository.h"
#include "features/servers/providers/servers_backend.h"
#include "features/servers/providers/servers_notifier.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Builds a backend record with no ping, CDN or port keys, so a test that needs one inserts it. The
// hostname comes from the id: server("a") answers to "a.example.test", the name under which tests
// register latencies and probe times.
QJsonObject server(const QString &id, const QString &code = QStringLiteral("DE"), double cpu = 20,
                   double ram = 20) {
    return QJsonObject{{"id", id},
                       {"name", QStringLiteral("Server ") + id},
                       {"country", QStringLiteral("Country ") + code},
                       {"countryCode", code},
                       {"hostname", id + QStringLiteral(".example.test")},
                       {"cpuLoad", cpu},
                       {"ramLoad", ram},
                       {"protocols", QJsonArray{"vless", "hysteria2"}}};
}

// Keeps the list's order, so comparing the result checks the order of the servers as well as which
// ones are there.
QStringList ids(const QList<ServerModel> &servers) {
    QStringList out;
    for (const ServerModel &s : servers)
        out << s.id;
    return out;
}

// Gives nullopt both for a server without a ping and for an id that is not listed. A test
// expecting nullopt must check separately that the server is present.
std::optional<int> pingOf(const ServersNotifier &n, const QString &id) {
    for (const ServerModel &s : n.state().servers()) {
        if (s.id == id)
            return s.pingMs;
    }
    return std::nullopt;
}

// Member order matters here. The clock comes before the backend and the prober that are built on
// it, and the folder before the preferences file inside it.
struct Fixture {
    ManualClock clock;
    FakeServersBackend backend{clock};
    FakeTcpProber prober{clock};
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    // Declared last so that it is destroyed first, while the backend, preferences, prober and
    // clock it was given are still alive.
    std::unique_ptr<ServersNotifier> notifier;

    // The load begins inside the constructor, so backend answers and stored preferences must be
    // set before this call. With no fetchDelay the list or the error is already in the state on
    // return.
    ServersNotifier &start() {
        notifier = std::make_unique<ServersNotifier>(backend, *prefs, prober, clock);
        return *notifier;
    }
    // Lets spawned continuations that resumed on the event loop run.
    void settle() { QCoreApplication::processEvents(); }
};

} // namespace

class TestServersNotifier : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. The log is one instance for
    // the whole process, so without clearing it a message from an earlier test could satisfy or
    // break a later check.
    void init() { DebugLog::instance().clear(); }

    // The one-second fetch delay opens a gap in which only the stored copy can be on show. The
    // backend's answer then replaces the list and is written back once, growing the stored copy
    // from one record to two.
    void storedCopyIsShownFirstThenTheBackendsList() {
        Fixture f;
        f.backend.stored = QList<QJsonObject>{server("a")};
        f.backend.servers = QJsonArray{server("a"), server("b")};
        f.backend.fetchDelay = 1s;
        ServersNotifier &n = f.start();
        QVERIFY(n.state().hasData());
        QCOMPARE(ids(n.state().servers()), QStringList{"a"});
        f.clock.advance(1s);
        QCOMPARE(ids(n.state().servers()), (QStringList{"a", "b"}));
        QCOMPARE(f.backend.cacheWrites, 1);
        QCOMPARE(f.backend.stored->size(), 2);
    }

    // Without a stored copy there is nothing to show early, so currentList() is nullopt rather
    // than an empty list. That keeps "not known yet" apart from "known to be empty".
    void withoutStoredCopyTheLoadingFormLastsUntilTheBackendAnswers() {
        Fixture f;
        f.backend.servers = QJsonArray{server("a")};
        f.backend.fetchDelay = 1s;
        ServersNotifier &n = f.start();
        QVERIFY(n.state().isLoading());
        QCOMPARE(n.currentList(), std::nullopt);
        f.clock.advance(1s);
        QVERIFY(n.state().hasData());
    }

    void failedRefreshKeepsTheShownList() {
        Fixture f;
        f.backend.servers = QJsonArray{server("a"), server("b")};
        ServersNotifier &n = f.start();
        QCOMPARE(n.state().count(), 2);
        // Set after the first load has succeeded, so only the refresh fails. The two servers must
        // stay on show as data instead of giving way to an error.
        f.backend.fetchFails = true;
        runTask(n.refreshServers());
        QVERIFY(n.state().hasData());
        QCOMPARE(n.state().count(), 2);
    }

    // An empty stored copy counts as nothing to show, just like an absent one. Were it taken for a
    // valid list, the failed fetch would leave an empty catalogue on screen instead of the error.
    void failedLoadWithNothingToShowEndsInError_data() {
        QTest::addColumn<std::optional<QList<QJsonObject>>>("stored");
        QTest::newRow("no stored copy") << std::optional<QList<QJsonObject>>();
        QTest::newRow("empty stored copy") << std::optional<QList<QJsonObject>>(QList<QJsonObject>{});
    }
    void failedLoadWithNothingToShowEndsInError() {
        QFETCH(std::optional<QList<QJsonObject>>, stored);
        Fixture f;
        f.backend.stored = stored;
        f.backend.fetchFails = true;
        ServersNotifier &n = f.start();
        QVERIFY(n.state().hasError());
        QVERIFY(n.state().errorText().contains(QStringLiteral("backend down")));
        QCOMPARE(n.state().count(), 0);
    }

    // A record the reader rejects must not keep the catalogue loading for ever.
    void unreadableStoredRecordIsSkippedAndTheBackendAsked() {
        Fixture f;
        QJsonObject bad = server("x");
        // Text where a number belongs is what makes the reader reject this record.
        bad.insert("cpuLoad", "high");
        f.backend.stored = QList<QJsonObject>{server("a"), bad};
        f.backend.servers = QJsonArray{server("b")};
        ServersNotifier &n = f.start();
        QCOMPARE(f.backend.fetches, 1);
        QCOMPARE(ids(n.state().servers()), QStringList{"b"});

        // Second case: the only stored record is unreadable and the fetch fails too. Nothing is
        // left to show, so the load must end in the error form.
        Fixture failing;
        failing.backend.stored = QList<QJsonObject>{bad};
        failing.backend.fetchFails = true;
        QVERIFY(failing.start().state().hasError());
    }

    // An entry of the wrong JSON kind fails the whole answer, even though "a" beside it is good. A
    // record with an oversized text is treated more mildly: it alone is dropped.
    void backendEntryThatIsNotAnObjectFailsTheFetch() {
        Fixture f;
        f.backend.servers = QJsonArray{server("a"), 42};
        QVERIFY(f.start().state().hasError());
    }

    // A record with a text past its limit is dropped and logged; it never reaches the stored copy.
    void recordWithAnOversizedTextIsSkippedAndLogged_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("kept");
        // 10 * 1024 * 1024 is 10,485,760 characters, far past the limit, while the rows below sit
        // right on either side of it.
        const QString huge(10 * 1024 * 1024, QLatin1Char('n'));
        QTest::newRow("10 MB name") << "name" << QJsonValue(huge) << false;
        // The limit itself is allowed: a name of 256 characters is kept and one of 257 drops the
        // record. The host rows do the same at 1024 and 1025.
        QTest::newRow("257-character name") << "name" << QJsonValue(QString(257, QLatin1Char('n'))) << false;
        QTest::newRow("256-character name") << "name" << QJsonValue(QString(256, QLatin1Char('n'))) << true;
        QTest::newRow("1025-character host")
            << "hostname" << QJsonValue(QString(1025, QLatin1Char('h'))) << false;
        QTest::newRow("1024-character host")
            << "hostname" << QJsonValue(QString(1024, QLatin1Char('h'))) << true;
        QTest::newRow("long id") << "id" << QJsonValue(QString(300, QLatin1Char('i'))) << false;
        QTest::newRow("long cdn address") << "cdnUrl" << QJsonValue(QString(2000, QLatin1Char('c'))) << false;
        // The value is one text, not an array. Each of the 20,000 commas becomes "p,", which gives
        // 40,000 characters naming 20,000 one-letter protocols.
        QTest::newRow("thousands of protocols")
            << "protocols"
            << QJsonValue(QString(20000, QLatin1Char(',')).replace(QLatin1String(","), QLatin1String("p,")))
            << false;
    }
    void recordWithAnOversizedTextIsSkippedAndLogged() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, kept);
        Fixture f;
        QJsonObject odd = server("x");
        // Replaces the value if server() already set the key and adds it otherwise, as with
        // "cdnUrl". In the "long id" row the record loses the id "x", which does no harm because
        // that row expects it to be dropped.
        odd.insert(key, value);
        // The odd record sits between two good ones, so the test also shows that reading carries
        // on after a dropped record.
        f.backend.servers = QJsonArray{server("a"), odd, server("b")};
        ServersNotifier &n = f.start();
        QVERIFY(n.state().hasData());
        const QStringList expected = kept ? QStringList{"a", "x", "b"} : QStringList{"a", "b"};
        QCOMPARE(ids(n.state().servers()), expected);
        // The stored copy must be as long as the shown list. A dropped record written to it would
        // come back at the next start.
        QCOMPARE(f.backend.stored->size(), expected.size());
        bool logged = false;
        for (const LogEntry &e : DebugLog::instance().entries())
            logged = logged || e.message.contains(QStringLiteral("Servidor omitido"));
        // Checks both directions: a dropped record must leave a log line, and a kept one must not.
        QCOMPARE(logged, !kept);
    }

    // Only "b" has a latency in the fake, so the measurement of "a" gets no answer. The 77 that
    // came with the record must then stay, and not be overwritten with an empty value, while "b"
    // takes the measured 12.
    void failedProbeKeepsTheBackendsPing() {
        Fixture f;
        QJsonObject withPing = server("a");
        withPing.insert("pingMs", 77);
        f.backend.servers = QJsonArray{withPing, server("b")};
        f.backend.latency.insert("b.example.test", 12);
        ServersNotifier &n = f.start();
        QCOMPARE(pingOf(n, "a"), std::optional<int>(77));
        QCOMPARE(pingOf(n, "b"), std::optional<int>(12));
    }

    // The backend sends twelve keys here, eight from server() and four inserted, yet the stored
    // record has fourteen. Values that were not sent are therefore still written under their keys,
    // and reading the record back must give the same model.
    void storedRecordRoundTripsThroughItsFourteenKeys() {
        Fixture f;
        QJsonObject full = server("a");
        full.insert("cdnUrl", "cdn.example.test");
        full.insert("pingMs", 40);
        full.insert("portStandard", 8443);
        full.insert("portHysteria2", 4443);
        f.backend.servers = QJsonArray{full};
        ServersNotifier &n = f.start();
        QCOMPARE(f.backend.stored->size(), 1);
        const QJsonObject record = f.backend.stored->first();
        QCOMPARE(record.keys().size(), 14);
        // A missing key would read as undefined, for which isNull() is false. This check therefore
        // proves that "portCdn" is present and holds an explicit null.
        QVERIFY(record.value("portCdn").isNull());
        const ServerModel back = ServerModel::fromJson(record);
        const ServerModel shown = n.state().servers().first();
        QCOMPARE(back.id, shown.id);
        QCOMPARE(back.name, shown.name);
        QCOMPARE(back.countryCode, shown.countryCode);
        QCOMPARE(back.cpuLoad, shown.cpuLoad);
        QCOMPARE(back.protocols, shown.protocols);
        QCOMPARE(back.cdnUrl, shown.cdnUrl);
        QCOMPARE(back.pingMs, shown.pingMs);
        QCOMPARE(back.portStandard, std::optional<int>(8443));
        QCOMPARE(back.portHysteria2, std::optional<int>(4443));
        QCOMPARE(back.portCdn, std::nullopt);
    }

    // The list is loaded at 0 s and still reused at 299 s. The forced call at 299 s fetches in
    // spite of that. At 599 s the newest list is exactly 300 s old, which already counts as stale,
    // so the window excludes its own end.
    void repositoryReusesItsListWithinTheFreshnessWindow() {
        ManualClock clock;
        FakeServersBackend backend(clock);
        backend.servers = QJsonArray{server("a")};
        ServerRepository repository(backend, clock, 300s);
        runTask(repository.getServers(false));
        clock.advance(299s);
        QCOMPARE(runTask(repository.getServers(false)).size(), 1);
        QCOMPARE(runTask(repository.getServers(false)).size(), 1); // handing it out leaves it in place
        QCOMPARE(backend.fetches, 1);
        runTask(repository.getServers(true));
        QCOMPARE(backend.fetches, 2);
        clock.advance(300s);
        runTask(repository.getServers(false));
        QCOMPARE(backend.fetches, 3);
    }

    // Adding a, b, c gives c, b, a, and adding "a" again moves it to the front instead of listing
    // it twice: a, c, b. Then d, e and f push the list past five, and "b", the oldest, falls off
    // the end.
    void recentsMoveToTheFrontAndKeepFive() {
        Fixture f;
        ServersNotifier &n = f.start();
        for (const char *id : {"a", "b", "c"})
            runTask(n.addToRecent(QString::fromLatin1(id)));
        runTask(n.addToRecent("a"));
        QCOMPARE(n.recentIds(), (QStringList{"a", "c", "b"}));
        for (const char *id : {"d", "e", "f"})
            runTask(n.addToRecent(QString::fromLatin1(id)));
        QCOMPARE(n.recentIds(), (QStringList{"f", "e", "d", "a", "c"}));
        // The stored list must match the one in memory, order included, or the recents would
        // change at the next start.
        QCOMPARE(f.prefs->getStringList(PrefKey::recentServers), std::optional<QStringList>(n.recentIds()));
    }

    // Unchanged refers to membership, not position. Taking "c" out and adding it again puts it at
    // the end: a, b, c, d, e becomes a, b, d, e, c.
    void favouriteToggledTwiceIsUnchangedAndHasNoLimit() {
        Fixture f;
        ServersNotifier &n = f.start();
        for (const char *id : {"a", "b", "c", "d", "e"})
            runTask(n.toggleFavorite(QString::fromLatin1(id)));
        QCOMPARE(n.favoriteIds().size(), 5);
        runTask(n.toggleFavorite("c"));
        runTask(n.toggleFavorite("c"));
        QCOMPARE(n.favoriteIds(), (QStringList{"a", "b", "d", "e", "c"}));
        QVERIFY(n.isFavorite("c"));
        runTask(n.toggleFavorite("c"));
        QVERIFY(!n.isFavorite("c"));
        QCOMPARE(f.prefs->getStringList(PrefKey::favoriteServers),
                 std::optional<QStringList>(n.favoriteIds()));
    }

    // The server sheet's store writes the same key (as a list, or as JSON text): its entries survive.
    void favouriteToggleKeepsTheOtherWritersEntries() {
        Fixture f;
        runTask(f.prefs->setStringList(PrefKey::favoriteServers, {"a"}));
        ServersNotifier &n = f.start();
        // Written behind the notifier's back, after it loaded {"a"}. The toggle must start from
        // what is stored now: saving its own older list plus "b" would lose "s1".
        runTask(f.prefs->setStringList(PrefKey::favoriteServers, {"a", "s1"}));
        runTask(n.toggleFavorite("b"));
        QCOMPARE(f.prefs->getStringList(PrefKey::favoriteServers),
                 std::optional<QStringList>(QStringList{"a", "s1", "b"}));

        // The same key now holds JSON text, and without the "b" added above. The toggle reads that
        // text, removes "a" and leaves just "s2", so the stored value wins over what the notifier
        // remembered.
        runTask(f.prefs->setString(PrefKey::favoriteServers, R"(["a","s2"])"));
        runTask(n.toggleFavorite("a"));
        QCOMPARE(f.prefs->getStringList(PrefKey::favoriteServers),
                 std::optional<QStringList>(QStringList{"s2"}));
        QCOMPARE(n.favoriteIds(), QStringList{"s2"});
    }

    // The derived lists recompute on a publication: each change publishes the list as data again,
    // and a list still loading becomes an empty list rather than staying in the loading form.
    void recentAndFavouriteChangesRepublishTheListAsData() {
        Fixture f;
        f.backend.servers = QJsonArray{server("a"), server("b")};
        // Ten seconds keep the first load pending while the recent list is changed.
        f.backend.fetchDelay = 10s;
        ServersNotifier &n = f.start();
        QVERIFY(!n.state().hasData());
        // Attached after start(), so publications made during construction are not counted.
        QSignalSpy changed(&n, &ServersNotifier::changed);
        runTask(n.addToRecent("a"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(n.state().hasData());
        QVERIFY(n.state().servers().isEmpty());

        // The load was still under way behind the empty list, and its answer must replace that
        // list. Continuations may resume through the event loop, hence settle() and the retrying
        // comparison.
        f.clock.advance(10s);
        f.settle();
        QTRY_COMPARE(ids(n.state().servers()), (QStringList{"a", "b"}));
        // The arriving list was announced too. Clearing here makes the next counts cover just the
        // two changes below.
        changed.clear();
        runTask(n.toggleFavorite("b"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(ids(n.state().servers()), (QStringList{"a", "b"}));
        runTask(n.addToRecent("b"));
        QCOMPARE(changed.size(), 2);
        QVERIFY(n.state().hasData());
    }

    // Unlike the loading form, the error form is not turned into an empty list by these changes,
    // so the user still sees that the load failed. The choices reach the preferences all the same.
    void recentAndFavouriteChangesAreKeptInTheErrorForm() {
        Fixture f;
        f.backend.fetchFails = true;
        ServersNotifier &n = f.start();
        QVERIFY(n.state().hasError());
        runTask(n.addToRecent("a"));
        runTask(n.toggleFavorite("b"));
        QVERIFY(n.state().hasError());
        QCOMPARE(f.prefs->getStringList(PrefKey::recentServers),
                 std::optional<QStringList>(QStringList{"a"}));
        QCOMPARE(f.prefs->getStringList(PrefKey::favoriteServers),
                 std::optional<QStringList>(QStringList{"b"}));
    }

    void favouritesAndRecentsAreLoadedAtStart() {
        Fixture f;
        // The repeated "a" is dropped on loading and the first occurrence keeps its place, giving
        // a, b.
        runTask(f.prefs->setStringList(PrefKey::favoriteServers, {"a", "b", "a"}));
        runTask(f.prefs->setStringList(PrefKey::recentServers, {"c"}));
        ServersNotifier &n = f.start();
        QCOMPARE(n.favoriteIds(), (QStringList{"a", "b"}));
        QCOMPARE(n.recentIds(), QStringList{"c"});
    }

    // The lowercase "ru" shows that the country test ignores case. That server is the fastest at
    // 10 ms but is passed over, so "fr" at 20 ms beats "de" at 30 ms. The measured times still go
    // onto all three, including the excluded one.
    void bestServerIsTheFastestOutsideRuAndEveryTimeIsWritten() {
        Fixture f;
        f.backend.servers = QJsonArray{server("ru", "ru"), server("de", "DE"), server("fr", "FR")};
        f.prober.times = {{"ru.example.test", 10}, {"de.example.test", 30}, {"fr.example.test", 20}};
        ServersNotifier &n = f.start();
        // The task is held while the clock moves. Waiting for it first would not work, since the
        // manual clock stands still until it is advanced and the probes would have no way to
        // finish.
        auto task = n.selectBestServer();
        f.clock.advance(5s);
        const std::optional<ServerModel> best = runTask(std::move(task));
        QVERIFY(best);
        QCOMPARE(best->id, QStringLiteral("fr"));
        QCOMPARE(best->pingMs, std::optional<int>(20));
        QCOMPARE(pingOf(n, "ru"), std::optional<int>(10));
        QCOMPARE(pingOf(n, "de"), std::optional<int>(30));
        QVERIFY(DebugLog::instance().entries().first().message.startsWith(
            "Mejor servidor: Server fr (ping: 20ms, carga: 20%)"));
    }

    // Both answer in 15 ms, so the mean of processor and memory load decides: (60 + 60) / 2 = 60
    // against (10 + 30) / 2 = 20. The busier server is listed first, so simply keeping the first
    // of equals would fail.
    void equalTimesGoToTheLowerMeanLoad() {
        Fixture f;
        f.backend.servers = QJsonArray{server("busy", "DE", 60, 60), server("calm", "NL", 10, 30)};
        f.prober.times = {{"busy.example.test", 15}, {"calm.example.test", 15}};
        ServersNotifier &n = f.start();
        auto task = n.selectBestServer();
        f.clock.advance(5s);
        QCOMPARE(runTask(std::move(task))->id, QStringLiteral("calm"));
    }

    void withoutAnswersTheLeastLoadedHealthyServerIsChosen_data() {
        QTest::addColumn<QJsonArray>("servers");
        QTest::addColumn<QString>("expected");
        // "ru" has the lowest load at 5 but is left out while other countries have a healthy
        // server. Of the rest "best" at 40 is below "ok" at 50.
        QTest::newRow("healthy outside RU")
            << QJsonArray{server("ru", "RU", 5, 5), server("hot", "DE", 90, 90), server("ok", "FR", 50, 50),
                          server("best", "NL", 40, 40)}
            << "best";
        // With no healthy server there must still be a choice, so the lower load wins: 86 against
        // 95.
        QTest::newRow("none healthy: least loaded")
            << QJsonArray{server("h1", "DE", 95, 95), server("h2", "FR", 86, 86)} << "h2";
        // When all servers are in RU the exclusion gives way. The means are 90, 55 and 70, so "r2"
        // is taken, again with its code in lowercase.
        QTest::newRow("only RU: least loaded healthy among them")
            << QJsonArray{server("r1", "RU", 90, 90), server("r2", "ru", 50, 60), server("r3", "RU", 70, 70)}
            << "r2";
    }
    // No probe times are registered, so no server answers and the choice rests on load alone. The
    // list on show must keep its servers and their order afterwards.
    void withoutAnswersTheLeastLoadedHealthyServerIsChosen() {
        QFETCH(QJsonArray, servers);
        QFETCH(QString, expected);
        Fixture f;
        f.backend.servers = servers;
        ServersNotifier &n = f.start();
        const QList<ServerModel> before = n.state().servers();
        auto task = n.selectBestServer();
        f.clock.advance(5s);
        QCOMPARE(runTask(std::move(task))->id, expected);
        QCOMPARE(ids(n.state().servers()), ids(before));
    }

    void probesThatTimeOutCountAsNoAnswer() {
        Fixture f;
        f.backend.servers = QJsonArray{server("slow", "DE", 10, 10), server("calm", "FR", 30, 30)};
        // 4999 ms is just inside the five seconds the clock is advanced by. "calm" wins although
        // its load is 30 against 10, because a server that answered goes before one that did not.
        f.prober.times = {{"slow.example.test", FakeTcpProber::kNever}, {"calm.example.test", 4999}};
        ServersNotifier &n = f.start();
        auto task = n.selectBestServer();
        f.clock.advance(5s);
        const auto best = runTask(std::move(task));
        QCOMPARE(best->id, QStringLiteral("calm"));
        QCOMPARE(best->pingMs, std::optional<int>(4999));
    }

    // The first fixture has an error and no list, the second a loaded but empty list. Both give
    // nullopt without the clock being moved, as there is nothing to probe.
    void emptyOrMissingListGivesNoBestServer() {
        Fixture f;
        f.backend.fetchFails = true;
        ServersNotifier &n = f.start();
        QCOMPARE(runTask(n.selectBestServer()), std::nullopt);
        Fixture g;
        QCOMPARE(runTask(g.start().selectBestServer()), std::nullopt);
    }

    void bestServerIsReusedWithinItsMemoWindow() {
        Fixture f;
        f.backend.servers = QJsonArray{server("a"), server("b")};
        f.prober.times = {{"a.example.test", 30}, {"b.example.test", 20}};
        ServersNotifier &n = f.start();
        auto first = n.selectBestServer();
        f.clock.advance(5s);
        QCOMPARE(runTask(std::move(first))->id, QStringLiteral("b"));
        QCOMPARE(f.prober.probed.size(), 2);
        // From now on "a" would win a fresh measurement. A result of "b" therefore comes from the
        // remembered choice, and "a" from new probes.
        f.prober.times = {{"a.example.test", 5}, {"b.example.test", 20}};
        // This brings the clock to 295 s, where the first choice still holds: no further probe
        // goes out and the task finishes without another advance. At 305 s it has expired, and two
        // more probes bring the count to 4.
        f.clock.advance(290s);
        QCOMPARE(runTask(n.selectBestServer())->id, QStringLiteral("b"));
        QCOMPARE(f.prober.probed.size(), 2);
        f.clock.advance(10s);
        auto later = n.selectBestServer();
        f.clock.advance(5s);
        QCOMPARE(runTask(std::move(later))->id, QStringLiteral("a"));
        QCOMPARE(f.prober.probed.size(), 4);
        // server() sets no port, so the probe went to 443.
        QCOMPARE(f.prober.probed.first(), QStringLiteral("a.example.test:443"));
    }

    // A refresh that lands while the probes run must survive; the times go onto it by id.
    void olderProbeResultsNeverReplaceANewerList() {
        Fixture f;
        f.backend.servers = QJsonArray{server("a"), server("b")};
        f.prober.times = {{"a.example.test", 2000}, {"b.example.test", 1000}};
        ServersNotifier &n = f.start();
        // The probes start from the two-server list and need 1000 and 2000 ms. The clock has not
        // moved when the refresh below brings in "c", so their results arrive after the newer
        // list.
        auto best = n.selectBestServer();
        f.backend.servers = QJsonArray{server("a"), server("b"), server("c")};
        runTask(n.refreshServers());
        QCOMPARE(n.state().count(), 3);
        f.clock.advance(5s);
        QCOMPARE(runTask(std::move(best))->id, QStringLiteral("b"));
        QCOMPARE(ids(n.state().servers()), (QStringList{"a", "b", "c"}));
        QCOMPARE(pingOf(n, "a"), std::optional<int>(2000));
        // "c" was not in the list when probing began, so it has no time. The comparison of ids
        // above proves that it is listed and that nullopt does not mean missing.
        QCOMPARE(pingOf(n, "c"), std::nullopt);
    }

    // Destroying the notifier must not lose a fetch already on its way: the answer arrives at 1 s
    // and is still written to the stored copy. The backend and the clock belong to the fixture and
    // outlive it.
    void notifierDisposedDuringALoadStopsQuietlyAndStillStoresTheList() {
        Fixture f;
        f.backend.servers = QJsonArray{server("a")};
        f.backend.fetchDelay = 1s;
        f.start();
        f.notifier.reset();
        f.clock.advance(1s);
        QCOMPARE(f.backend.cacheWrites, 1);
    }

    void repositoryGoneWhileProbesRunIsLeftAlone() {
        ManualClock clock;
        FakeServersBackend backend(clock);
        backend.servers = QJsonArray{server("a"), server("b")};
        backend.latency = {{"a.example.test", 30}};
        // The fetch itself has no delay, so these two seconds hold the load at its latency step
        // when the repository is destroyed.
        backend.latencyDelay = 2s;
        auto repository = std::make_unique<ServerRepository>(backend, clock, 5min);
        auto load = repository->getServers(true);
        QVERIFY(!load.isReady());
        repository.reset();
        clock.advance(2s); // the probes answer after their owner is gone
        QVERIFY(load.isReady());
        // The task still completes, but by throwing. Whoever waits for it gets an error instead of
        // a list from an owner that is gone, and does not hang.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(std::move(load)));
    }

    // The end of a run destroys the notifier, the backend and the clock together while latency
    // probes are still out; a probe answers up to its limit later, on the network's own time. The
    // load must then touch nothing the run owned (the sanitizer run reports any use after free).
    void runEndingWhileProbesAreOutTouchesNothingItOwned() {
        // Two clocks on purpose: the backend and prober run on this one, which outlives the run,
        // and the notifier gets its own. Destroying that second clock then leaves the pending
        // probes able to answer.
        ManualClock network;
        FakeTcpProber prober{network};
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        auto clock = std::make_unique<ManualClock>();
        auto backend = std::make_unique<FakeServersBackend>(network);
        backend->servers = QJsonArray{server("a"), server("b")};
        backend->latency = {{"a.example.test", 30}};
        backend->latencyDelay = 2s;
        auto notifier = std::make_unique<ServersNotifier>(*backend, *prefs, prober, *clock);
        QVERIFY(notifier->state().isLoading());
        QCOMPARE(network.pendingCount(), 2); // both probes out
        notifier.reset();                    // in the scope's order: last made, first gone
        backend.reset();
        clock.reset();
        network.advance(2s);
        // Lets continuations queued on the event loop run now, so that a late access to a
        // destroyed object would happen inside this test.
        QCoreApplication::processEvents();
        QCOMPARE(network.pendingCount(), 0);
        // The log outlives the run, so it can show that the load ended through its error path
        // instead of stopping without a trace.
        const auto entries = DebugLog::instance().entries();
        QVERIFY(std::any_of(entries.begin(), entries.end(), [](const auto &e) {
            return e.message == QStringLiteral("_load: error al cargar servidores");
        }));
    }

    // Fetching an equal list must not emit changed, which spares listeners needless work. The
    // refresh that adds "b" is announced once, not once for each step of the load.
    void stateChangesAreAnnouncedOncePerRealChange() {
        Fixture f;
        f.backend.servers = QJsonArray{server("a")};
        ServersNotifier &n = f.start();
        QSignalSpy spy(&n, &ServersNotifier::changed);
        runTask(n.refreshServers());
        QCOMPARE(spy.count(), 0);
        f.backend.servers = QJsonArray{server("a"), server("b")};
        runTask(n.refreshServers());
        QCOMPARE(spy.count(), 1);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The class is declared in a
// source file, so the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestServersNotifier)
#include "tst_servers_notifier.moc"
