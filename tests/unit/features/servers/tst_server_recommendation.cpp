/*
 * Checks the choice of the recommended server, first as plain functions and then through the
 * notifier that keeps it current. A score of 0.7 x ping + 0.3 x load ranks the servers, lower
 * being better; loads of 80 and more are set aside while a lower one exists, and a favourite close
 * to the best is preferred. The last test feeds list, favourites and live times through real
 * notifiers on a manual clock.
 */
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_recommendation.h"
#include "features/servers/providers/server_recommendation_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace ServerRecommender;

namespace {

// CPU and RAM get the same load, so their average equals the number given and the expected scores
// can be worked out by hand.
ServerModel server(const QString &id, std::optional<int> pingMs, double load) {
    ServerModel s;
    s.id = id;
    s.name = QStringLiteral("Server ") + id;
    s.hostname = id + QStringLiteral(".example.test");
    s.cpuLoad = load;
    s.ramLoad = load;
    s.pingMs = pingMs;
    return s;
}

// An entry without a value means the server was probed and did not answer, which differs from
// having no entry.
ServerPingState live(QHash<QString, std::optional<int>> latencies) {
    return ServerPingState::measured(std::move(latencies), Clock::ms(0));
}

QString chosen(const QList<ServerModel> &servers, const QStringList &favorites = {},
               const ServerPingState &pings = {}) {
    const auto r = recommend(servers, pings, favorites);
    // The placeholder cannot equal an id used here, so a missing recommendation fails a comparison
    // with a readable message.
    return r ? r->server.id : QStringLiteral("<none>");
}

// Here the host name is the bare id, so prober.times is keyed by "a" and "b" in the notifier test.
QJsonObject record(const QString &id, int pingMs, double load) {
    return QJsonObject{{"id", id},
                       {"name", id},
                       {"country", "Spain"},
                       {"countryCode", "ES"},
                       {"hostname", id},
                       {"cpuLoad", load},
                       {"ramLoad", load},
                       {"pingMs", pingMs},
                       {"protocols", QJsonArray{"vless"}}};
}

} // namespace

class TestServerRecommendation : public QObject {
    Q_OBJECT
private slots:
    void scoreWeighsPingAgainstLoad_data() {
        QTest::addColumn<std::optional<int>>("ping");
        QTest::addColumn<double>("load");
        QTest::addColumn<double>("expected");
        // 0.7 x 40 + 0.3 x 50 = 28 + 15 = 43.
        QTest::newRow("40 ms, load 50") << std::optional<int>(40) << 50.0 << 43.0;
        // A missing ping counts as 999 ms: 699.3 + 3 = 702.3. Such a server ranks behind nearly
        // any measured one but can still be chosen.
        QTest::newRow("no ping, load 10") << std::optional<int>() << 10.0 << 702.3;
    }
    void scoreWeighsPingAgainstLoad() {
        QFETCH(std::optional<int>, ping);
        QFETCH(double, load);
        QFETCH(double, expected);
        QCOMPARE(score(server("a", ping, load), {}).score, expected);
    }

    void candidatesAreBelowEightyUnlessNoneIs() {
        // The faster server sits exactly at the limit: it is left out while another is below it.
        QCOMPARE(chosen({server("hot", 1, 80), server("ok", 500, 79.9)}), QStringLiteral("ok"));
        // With no load below 80 the limit is dropped and the score decides: 24.7 for hot against
        // 378.5 for hotter.
        QCOMPARE(chosen({server("hot", 1, 80), server("hotter", 500, 95)}), QStringLiteral("hot"));
        QCOMPARE(chosen({}), QStringLiteral("<none>"));
    }

    // best: 0.7·130 + 0.3·30 = 100
    void favouriteWithinTheToleranceWins_data() {
        QTest::addColumn<QList<ServerModel>>("servers");
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<QString>("expected");
        const ServerModel best = server("best", 130, 30);
        // 0.7 x 150 + 0.3 x 50 = 120, exactly 20 above the best, so the edge of the tolerance is
        // included.
        QTest::newRow("favourite at 120")
            << QList{best, server("fav", 150, 50)} << QStringList{"fav"} << "fav";
        // 0.7 x 170 + 0.3 x 5 = 120.5 lies just outside it, so the favourite loses.
        QTest::newRow("favourite at 120.5")
            << QList{best, server("fav", 170, 5)} << QStringList{"fav"} << "best";
        QTest::newRow("no favourites") << QList{best, server("other", 150, 50)} << QStringList{} << "best";
        QTest::newRow("favourite not in the list") << QList{best} << QStringList{"gone"} << "best";
        // The best is a favourite itself: it is not passed over for a worse favourite.
        QTest::newRow("best is a favourite")
            << QList{server("near", 150, 50), best} << QStringList{"near", "best"} << "best";
        // fav1 scores 110 and fav2 113.5. Both lists name fav2 first, so picking by position
        // instead of score would fail.
        QTest::newRow("the better of two favourites")
            << QList{best, server("fav2", 145, 40), server("fav1", 140, 40)} << QStringList{"fav2", "fav1"}
            << "fav1";
    }
    void favouriteWithinTheToleranceWins() {
        QFETCH(QList<ServerModel>, servers);
        QFETCH(QStringList, favorites);
        QFETCH(QString, expected);
        QCOMPARE(chosen(servers, favorites), expected);
    }

    void liveTimeOverridesTheStoredPingAndANoAnswerFallsBack() {
        const QList<ServerModel> servers{server("a", 20, 30), server("b", 300, 30)};
        QCOMPARE(chosen(servers), QStringLiteral("a"));
        // Stored pings would choose a. The live times turn it round: 289 for a against 16 for b.
        QCOMPARE(chosen(servers, {}, live({{"a", 400}, {"b", 10}})), QStringLiteral("b"));
        // No answer sends a back to its stored 20 ms, a score of 23 against 79 for b. Scored as
        // 999 it would lose.
        QCOMPARE(chosen(servers, {}, live({{"a", std::nullopt}, {"b", 100}})), QStringLiteral("a"));
        QCOMPARE(score(server("a", 20, 30), live({{"a", std::nullopt}})).ping, std::optional<int>(20));
    }

    void reasonTable_data() {
        QTest::addColumn<std::optional<int>>("ping");
        QTest::addColumn<double>("load");
        QTest::addColumn<QString>("expected");
        // The rows sit beside the bounds: latency is low below 50 and good below 100, load is low
        // below 40 and moderate below 70. A part outside its bounds is left out, and the general
        // phrase appears when both are.
        QTest::newRow("49/39") << std::optional<int>(49) << 39.0 << "Latencia baja · Carga baja";
        QTest::newRow("99/69.9") << std::optional<int>(99) << 69.9 << "Buena latencia · Carga moderada";
        QTest::newRow("100/70") << std::optional<int>(100) << 70.0 << "Mejor opción disponible";
        QTest::newRow("none/20") << std::optional<int>() << 20.0 << "Carga baja";
        QTest::newRow("30/85") << std::optional<int>(30) << 85.0 << "Latencia baja";
    }
    void reasonTable() {
        QFETCH(std::optional<int>, ping);
        QFETCH(double, load);
        QFETCH(QString, expected);
        QCOMPARE(reason(ping, load), expected);
        // The reason reads the real ping, never the 999 that scores a server without one.
        const auto r = recommend({server("a", ping, load)}, {}, {});
        // The result can be read without a check even for load 85, since a lone server above the
        // limit is still recommended.
        QCOMPARE(r->reason, expected);
    }

    // The notifier follows the list, the favourites and the live times, and gives none without a list.
    void notifierFollowsEveryInput() {
        ManualClock clock;
        FakeServersBackend backend(clock);
        FakeTcpProber prober(clock);
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath("prefs.json"));
        backend.servers = QJsonArray{record("a", 20, 30), record("b", 25, 30)};
        // The delay opens a window in which the list is not there yet, so the empty state can be
        // checked before the clock moves.
        backend.fetchDelay = 1s;
        ServersNotifier servers(backend, *prefs, prober, clock);
        ServerPingNotifier pings(servers, prober, clock);
        ServerRecommendationNotifier rec(servers, pings);
        QVERIFY(!rec.hasRecommendation());
        QVERIFY(!rec.serverValue().isValid());
        clock.advance(1s);
        // Stored pings decide for now: 23 for a against 26.5 for b.
        QCOMPARE(rec.serverId(), QStringLiteral("a"));
        QCOMPARE(rec.reason(), QStringLiteral("Latencia baja · Carga baja"));

        QSignalSpy spy(&rec, &ServerRecommendationNotifier::changed);
        // Server b is 3.5 behind, within the tolerance, so marking it as a favourite is enough to
        // change the choice.
        runTask(servers.setFavorite("b", true));
        QCOMPARE(rec.serverId(), QStringLiteral("b"));
        QCOMPARE(spy.count(), 1);

        // The live times give a 12.5 and b 639, so b loses although it remains a favourite.
        prober.times = {{"a", 5}, {"b", 900}};
        auto pass = pings.pingAllServers();
        clock.advance(5s);
        runTask(std::move(pass));
        QCOMPARE(rec.serverId(), QStringLiteral("a"));
        QCOMPARE(rec.serverValue().value<ServerModel>().id, QStringLiteral("a"));

        backend.fetchFails = true;
        // Both the fetch and the stored list are taken away, so the new servers notifier ends in
        // its error state.
        backend.stored.reset();
        ServersNotifier failed(backend, *prefs, prober, clock);
        // The ping notifier passed in still holds live times from the earlier pass. They must not
        // produce a recommendation when the list itself is missing.
        ServerRecommendationNotifier none(failed, pings);
        clock.advance(1s);
        QVERIFY(failed.state().hasError());
        QVERIFY(!none.hasRecommendation());
    }
};

QTEST_GUILESS_MAIN(TestServerRecommendation)
#include "tst_server_recommendation.moc"
