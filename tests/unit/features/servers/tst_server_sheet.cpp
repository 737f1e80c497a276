// The server sheet's rows, its star with the limit of three, the pick and the refresh, over the
// real catalogue notifiers on a manual clock.

#include "core/async/manual_clock.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "features/servers/models/server_sheet_model.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_recommendation_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "shared/services/snackbar_queue.h"
#include "support/fake_server_connection.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"
#include "support/log_lines.h"
#include "support/recording_haptics.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A catalogue record; the host is the id, so the fake prober's times are keyed by id.
QJsonObject record(const QString &id, std::optional<int> pingMs = std::nullopt, double load = 30) {
    QJsonObject o{{"id", id},           {"name", QStringLiteral("Server ") + id},
                  {"country", "Spain"}, {"countryCode", "ES"},
                  {"hostname", id},     {"cpuLoad", load},
                  {"ramLoad", load},    {"protocols", QJsonArray{"vless"}}};
    if (pingMs)
        o.insert("pingMs", *pingMs);
    return o;
}

struct Sheet {
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeServersBackend backend{clock};
    FakeTcpProber prober{clock};
    FakeServerConnection connection;
    RecordingHaptics haptics;
    SnackbarQueue snackbars{clock};
    std::unique_ptr<ServersNotifier> servers;
    std::unique_ptr<ServerPingNotifier> pings;
    std::unique_ptr<ServerRecommendationNotifier> recommendation;
    std::unique_ptr<ServerSheetModel> model;

    // The catalogue loaded (the backend answers at once), favourites stored, the sheet made but
    // not opened.
    ServerSheetModel &start(const QJsonArray &list, const QStringList &favorites = {}, bool loaded = true) {
        backend.servers = list;
        if (!favorites.isEmpty())
            runTask(prefs->setStringList(QStringLiteral("favorite_servers"), favorites));
        servers = std::make_unique<ServersNotifier>(backend, *prefs, prober, clock);
        pings = std::make_unique<ServerPingNotifier>(*servers, prober, clock);
        recommendation = std::make_unique<ServerRecommendationNotifier>(*servers, *pings);
        model = std::make_unique<ServerSheetModel>(
            ServerSheetModel::Parts{*servers, *pings, *recommendation, connection, haptics, snackbars});
        if (loaded)
            settle();
        return *model;
    }
    // Lets `by` of virtual time pass, running whatever falls due.
    void settle(std::chrono::milliseconds by = 10s) {
        const auto until = clock.now() + by;
        while (clock.now() < until) {
            QCoreApplication::processEvents();
            clock.advance(std::min<std::chrono::milliseconds>(100ms, until - clock.now()));
        }
        QCoreApplication::processEvents();
    }
    QStringList rows(const QString &section) const {
        QStringList ids;
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex at = model->index(i);
            if (at.data(ServerSheetModel::SectionRole).toString() == section)
                ids << at.data(ServerSheetModel::IdRole).toString();
        }
        return ids;
    }
    QVariant latencyOf(const QString &id) const {
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex at = model->index(i);
            if (at.data(ServerSheetModel::IdRole).toString() == id)
                return at.data(ServerSheetModel::LatencyRole);
        }
        return QStringLiteral("<no row>");
    }
};

using Live = QHash<QString, int>;

} // namespace

class TestServerSheet : public QObject {
    Q_OBJECT
private slots:
    void init() { DebugLog::instance().clear(); }

    // Each server's key is its fresh measurement, else its stored pingMs, else none (last).
    void rowsSortByLiveThenStoredThenNone_data() {
        QTest::addColumn<QJsonArray>("list");
        QTest::addColumn<Live>("live");
        QTest::addColumn<QStringList>("order");
        const QJsonArray list{record("a", 80), record("b", 30), record("c"), record("d", 500), record("e")};
        QTest::newRow("stored times, none last") << list << Live{} << QStringList{"b", "a", "d", "c", "e"};
        QTest::newRow("a live time beats a stored one")
            << list << Live{{"d", 10}, {"e", 60}, {"b", 90}} << QStringList{"d", "e", "a", "b", "c"};
        // A server that did not answer keeps its stored time; one with neither stays last.
        QTest::newRow("no answer falls back to the stored time")
            << list << Live{{"a", FakeTcpProber::kNever}, {"c", 40}} << QStringList{"b", "c", "a", "d", "e"};
    }
    void rowsSortByLiveThenStoredThenNone() {
        QFETCH(QJsonArray, list);
        QFETCH(Live, live);
        QFETCH(QStringList, order);
        Sheet s;
        ServerSheetModel &model = s.start(list);
        s.prober.times = live;
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setActive(true); // opening measures: the list has never been measured
        s.settle();
        QVERIFY(!model.isPinging());
        QCOMPARE(s.rows("all"), order);
        QCOMPARE(s.rows("favorites"), QStringList());
        QCOMPARE(model.content(), ServerSheetModel::Content::List);
        QCOMPARE(resets.count(), 0);
        if (live.contains("d"))
            QCOMPARE(s.latencyOf("d"), QVariant(10));
        QCOMPARE(s.latencyOf("e"), live.contains("e") ? QVariant(60) : QVariant());
    }

    // Favourites come first, in latency order, and again among all servers; an id the list does
    // not hold makes no row and, alone, no section.
    void favouritesSectionHoldsListedFavouritesOnly_data() {
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<QStringList>("section");
        QTest::newRow("two listed, one gone") << QStringList{"a", "gone", "b"} << QStringList{"b", "a"};
        QTest::newRow("only an unlisted id") << QStringList{"gone"} << QStringList{};
    }
    void favouritesSectionHoldsListedFavouritesOnly() {
        QFETCH(QStringList, favorites);
        QFETCH(QStringList, section);
        Sheet s;
        ServerSheetModel &model = s.start({record("a", 80), record("b", 30), record("c", 50)}, favorites);
        model.setActive(true);
        s.settle();
        QCOMPARE(s.rows("favorites"), section);
        QCOMPARE(s.rows("all"), (QStringList{"b", "c", "a"}));
        QCOMPARE(model.rowCount(), section.size() + 3);
        for (int i = 0; i < model.rowCount(); ++i) {
            const QModelIndex at = model.index(i);
            QCOMPARE(at.data(ServerSheetModel::IsFavoriteRole).toBool(),
                     favorites.contains(at.data(ServerSheetModel::IdRole).toString()));
        }
    }

    // The star sets the membership it shows the opposite of; a fourth addition is refused with
    // the notice and nothing else; a removal always goes through.
    void starKeepsTheLimitOfThree_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("fourth refused")
            << QStringList{"a", "b", "c"} << "d" << true << false << QStringList{"a", "b", "c"};
        QTest::newRow("filled star removes")
            << QStringList{"a", "b", "c"} << "b" << false << true << QStringList{"a", "c"};
        QTest::newRow("third accepted")
            << QStringList{"a", "b"} << "d" << true << true << QStringList{"a", "b", "d"};
        // Five starred in the servers tab: the sheet can only shrink them.
        QTest::newRow("five: adding refused") << QStringList{"a", "b", "c", "d", "e"} << "f" << true << false
                                              << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("five: removing allowed") << QStringList{"a", "b", "c", "d", "e"} << "e" << false
                                                << true << QStringList{"a", "b", "c", "d"};
    }
    void starKeepsTheLimitOfThree() {
        QFETCH(QStringList, before);
        QFETCH(QString, id);
        QFETCH(bool, wanted);
        QFETCH(bool, accepted);
        QFETCH(QStringList, after);
        Sheet s;
        QJsonArray list;
        for (const char *sid : {"a", "b", "c", "d", "e", "f"})
            list.append(record(QString::fromLatin1(sid), 40));
        ServerSheetModel &model = s.start(list, before);
        model.setActive(true);
        s.snackbars.show(Snackbar(QStringLiteral("earlier message")));

        QCOMPARE(model.setFavorite(id, wanted), accepted);
        s.settle(100ms);
        QCOMPARE(s.servers->favoriteIds(), after);
        QCOMPARE(s.prefs->getStringList(QStringLiteral("favorite_servers")).value_or(QStringList()), after);
        if (accepted) {
            QCOMPARE(s.haptics.played, QList<Haptics::Kind>{Haptics::Light});
            QCOMPARE(s.snackbars.text(), QStringLiteral("earlier message"));
        } else {
            QVERIFY(s.haptics.played.isEmpty());
            // The notice replaces what was shown and lasts two seconds.
            QCOMPARE(s.snackbars.text(), ServerSheetModel::kLimitNotice);
            QCOMPARE(s.snackbars.pending(), 0);
            s.clock.advance(1800ms); // 100 ms went by above
            QVERIFY(s.snackbars.showing());
            s.clock.advance(200ms);
            QVERIFY(!s.snackbars.showing());
        }
        QCOMPARE(s.rows("favorites"), after);
    }

    // A star drawn before the set changed elsewhere asks for what the set already holds: nothing
    // flips back (two flips of one id would undo each other).
    void staleStarChangesNothing() {
        Sheet s;
        ServerSheetModel &model = s.start({record("a", 40), record("b", 40)}, {"a"});
        QVERIFY(model.setFavorite("a", true));
        QVERIFY(model.setFavorite("b", false));
        s.settle(100ms);
        QCOMPARE(s.servers->favoriteIds(), QStringList{"a"});
        QVERIFY(s.haptics.played.isEmpty());
    }

    // Connected: a switch (disconnect not the person's, then connect); any other state: connect,
    // which refuses by itself while busy. The protocol is the one selected at the pick.
    void pickConnectsOrSwitches_data() {
        QTest::addColumn<VpnConnectionState>("state");
        QTest::addColumn<QString>("command");
        QTest::newRow("disconnected") << VpnConnectionState::Disconnected << "connect";
        QTest::newRow("connected") << VpnConnectionState::Connected << "switchTo";
        QTest::newRow("connecting") << VpnConnectionState::Connecting << "connect";
        QTest::newRow("disconnecting") << VpnConnectionState::Disconnecting << "connect";
        QTest::newRow("error") << VpnConnectionState::Error << "connect";
    }
    void pickConnectsOrSwitches() {
        QFETCH(VpnConnectionState, state);
        QFETCH(QString, command);
        Sheet s;
        ServerSheetModel &model = s.start({record("a", 40), record("b", 90)});
        s.connection.set(state, ServerModel::fromJson(record("a", 40)), VpnProtocol::Hysteria2);
        QVERIFY(model.selectServer("b"));
        QCOMPARE(s.connection.calls.size(), 1);
        QCOMPARE(s.connection.calls[0].command, command);
        QCOMPARE(s.connection.calls[0].serverId, QStringLiteral("b"));
        QCOMPARE(s.connection.calls[0].protocol, VpnProtocol::Hysteria2);
        QCOMPARE(s.haptics.played, QList<Haptics::Kind>{Haptics::Selection});
        QVERIFY(logLines("SERVERS").contains("Servidor seleccionado desde bottom sheet: Server b"));
    }

    void pickOfAnUnknownServerDoesNothing() {
        Sheet s;
        ServerSheetModel &model = s.start({record("a", 40)});
        QVERIFY(!model.selectServer("zz"));
        QVERIFY(s.connection.calls.isEmpty());
        QVERIFY(s.haptics.played.isEmpty());
    }

    // The selected mark follows the connection's selected server, on the rows and on the
    // recommendation.
    void selectedMarkFollowsTheConnection() {
        Sheet s;
        ServerSheetModel &model = s.start({record("a", 20, 10), record("b", 90, 60)}, {"b"});
        model.setActive(true);
        s.settle();
        QCOMPARE(model.recommended().value("serverId").toString(), QStringLiteral("a"));
        QVERIFY(!model.recommended().value("selected").toBool());
        s.connection.set(VpnConnectionState::Connecting, ServerModel::fromJson(record("b", 90, 60)));
        int selectedRows = 0;
        for (int i = 0; i < model.rowCount(); ++i) {
            const QModelIndex at = model.index(i);
            const bool selected = at.data(ServerSheetModel::IsSelectedRole).toBool();
            QCOMPARE(selected, at.data(ServerSheetModel::IdRole).toString() == "b");
            selectedRows += selected;
        }
        QCOMPARE(selectedRows, 2); // in the favourites and among all
        s.connection.set(VpnConnectionState::Connected, ServerModel::fromJson(record("a", 20, 10)));
        QVERIFY(model.recommended().value("selected").toBool());
        QCOMPARE(model.recommended().value("latency"), QVariant(20));
    }

    void contentFollowsTheListForm_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QJsonArray>("list");
        QTest::addColumn<ServerSheetModel::Content>("content");
        QTest::newRow("list") << false << 0 << QJsonArray{record("a")} << ServerSheetModel::Content::List;
        QTest::newRow("empty") << false << 0 << QJsonArray{} << ServerSheetModel::Content::Empty;
        QTest::newRow("error") << true << 0 << QJsonArray{} << ServerSheetModel::Content::Error;
        QTest::newRow("loading") << false << 60000 << QJsonArray{record("a")}
                                 << ServerSheetModel::Content::Loading;
    }
    void contentFollowsTheListForm() {
        QFETCH(bool, fails);
        QFETCH(int, delayMs);
        QFETCH(QJsonArray, list);
        QFETCH(ServerSheetModel::Content, content);
        Sheet s;
        s.backend.fetchFails = fails;
        s.backend.fetchDelay = std::chrono::milliseconds(delayMs);
        ServerSheetModel &model = s.start(list, {}, delayMs == 0);
        model.setActive(true);
        QCOMPARE(model.content(), content);
        QCOMPARE(model.rowCount(), content == ServerSheetModel::Content::List ? 1 : 0);
        QCOMPARE(model.recommended().isEmpty(), content != ServerSheetModel::Content::List);
        if (delayMs > 0) {
            s.settle(std::chrono::milliseconds(delayMs));
            QCOMPARE(model.content(), ServerSheetModel::Content::List);
            QCOMPARE(model.rowCount(), 1);
        }
    }

    // Open: one pass unless fresh, then one a minute; closed: no more passes, and the closed
    // sheet does not re-sort.
    void openMeasuresAndCloseStopsTheMinutePasses() {
        Sheet s;
        ServerSheetModel &model = s.start({record("a", 40), record("b", 90)});
        s.prober.times = {{"a", 5}, {"b", 7}};
        model.setActive(true);
        s.settle(1s);
        QCOMPARE(s.prober.probed.size(), 2);
        model.setActive(false);
        s.clock.advance(20s);
        model.setActive(true); // 21 s after the pass: still fresh
        s.settle(1s);
        QCOMPARE(s.prober.probed.size(), 2);
        s.settle(61s); // the minute timer
        QCOMPARE(s.prober.probed.size(), 4);

        model.setActive(false);
        QVERIFY(!s.pings->autoRefreshActive());
        s.prober.times = {{"a", 300}, {"b", 7}};
        auto pass = s.pings->pingAllServers(true);
        s.settle(1s);
        runTask(std::move(pass));
        QCOMPARE(s.rows("all"), (QStringList{"a", "b"})); // not re-sorted while closed
        s.settle(180s);
        QCOMPARE(s.prober.probed.size(), 6);
        model.setActive(true);
        QCOMPARE(s.rows("all"), (QStringList{"b", "a"}));
        s.settle(1s); // the pass that opening starts ends before the fixture goes
    }

    void destroyingAnOpenSheetStopsThePasses() {
        Sheet s;
        s.start({record("a", 40)});
        s.model->setActive(true);
        QVERIFY(s.pings->autoRefreshActive());
        s.model.reset();
        QVERIFY(!s.pings->autoRefreshActive());
    }

    // Refresh: the list reload and a forced pass start together; it ends when both have.
    void refreshRunsReloadAndForcedPassTogether() {
        Sheet s;
        ServerSheetModel &model = s.start({record("a", 40)});
        s.prober.times = {{"a", 3000}};
        model.setActive(true);
        s.settle(5s);
        QCOMPARE(s.prober.probed.size(), 1); // fresh from here on
        s.backend.fetchDelay = 1s;
        const int fetches = s.backend.fetches;
        QSignalSpy refreshing(&model, &ServerSheetModel::refreshingChanged);
        model.refresh();
        QCoreApplication::processEvents();
        QVERIFY(model.refreshing());
        QCOMPARE(s.backend.fetches, fetches + 1);
        QCOMPARE(s.prober.probed.size(), 2); // forced although fresh, and not after the reload
        QCOMPARE(s.haptics.played, QList<Haptics::Kind>{Haptics::Medium});
        s.clock.advance(1500ms);
        QCoreApplication::processEvents();
        QVERIFY(model.refreshing()); // the pass (3 s) is still running
        s.clock.advance(2000ms);
        QCoreApplication::processEvents();
        QVERIFY(!model.refreshing());
        QCOMPARE(refreshing.count(), 2);
        model.refresh(false);
        QCOMPARE(s.haptics.played.size(), 1);
        s.settle();
    }
};

QTEST_GUILESS_MAIN(TestServerSheet)
#include "tst_server_sheet.moc"
