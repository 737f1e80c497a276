/*
 * Tests the list model that holds the server catalogue and the filter model that narrows and sorts
 * it for a view. Server lists enter the list model directly or through a notifier, and the filter
 * model reads its rows from there. The tests compare the resulting order of ids and count the
 * signals sent on the way, since a reset would cost a view its persistent indexes, and with them
 * things like selection. The signal spies have to be attached after the first fill, or that fill
 * would be counted too. Larger cases compare a filter that lived through the changes with one
 * built afresh.
 */
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "features/servers/models/server_filter_model.h"
#include "features/servers/models/server_list_model.h"
#include "features/servers/providers/servers_notifier.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace std::chrono_literals;
using Region = ServerFilterModel::Region;
using SortOrder = ServerFilterModel::SortOrder;

namespace {

// Sets both loads to the same value, so sorting by mean load follows the one number given.
ServerModel server(const QString &id, const QString &name, const QString &country, const QString &code,
                   double load, std::optional<int> ping) {
    ServerModel s;
    s.id = id;
    s.name = name;
    s.country = country;
    s.countryCode = code;
    s.cpuLoad = load;
    s.ramLoad = load;
    s.pingMs = ping;
    return s;
}

// Servers made here differ only in id, name and latency. Two lists with the same id and latency
// are therefore equal, and a change of latency is the only difference a model can find.
ServerModel plain(const QString &id, std::optional<int> ping = std::nullopt) {
    return server(id, QStringLiteral("Server ") + id, QStringLiteral("Germany"), QStringLiteral("DE"), 20,
                  ping);
}

// Reads the ids in row order. It works on the list model and on the filter model alike, because
// the filter passes the role through to its source.
QStringList ids(const QAbstractItemModel &model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(ServerListModel::IdRole).toString();
    return out;
}

// The entries are chosen for their ties and odd spellings. zurich and miami share latency and
// load, london and amsterdam share a load, two servers have no latency, one name starts in lower
// case, and the country codes include a lower-case gb and the unlisted UK.
QList<ServerModel> catalogue() {
    return {server("zurich", "Zurich", "Switzerland", "CH", 30, 40),
            server("amsterdam", "amsterdam", "Netherlands", "NL", 10, std::nullopt),
            server("tokyo", "Tokyo 1", "Japan", "JP", 50, 120),
            server("london", "London", "United Kingdom", "gb", 10, 40),
            server("sydney", "Sydney", "Australia", "AU", 70, std::nullopt),
            server("miami", "Miami", "United States", "US", 30, 40),
            server("uk", "Legacy", "Britain", "UK", 20, 300)};
}

// Every row change the model announces, by kind.
struct Changes {
    // Attach it only after the model has its starting rows, as the spies count from this moment
    // on. It takes the base class, so it can watch the list model as well as the filter.
    explicit Changes(QAbstractItemModel &model)
        : resets(&model, &QAbstractItemModel::modelReset),
          inserted(&model, &QAbstractItemModel::rowsInserted),
          removed(&model, &QAbstractItemModel::rowsRemoved),
          changed(&model, &QAbstractItemModel::dataChanged),
          layouts(&model, &QAbstractItemModel::layoutChanged) {}
    QSignalSpy resets, inserted, removed, changed, layouts;
};

} // namespace

// Most tests here follow one pattern: fill the model, start watching, change something, then check
// both the signals and the rows.
class TestServerListModel : public QObject {
    Q_OBJECT

private slots:
    void aNewPingChangesOnlyThatRow() {
        ServerListModel model;
        // The tester listens to the model and fails the test when its signals and its rows
        // disagree, for example when an insertion is announced but the row count doesn't follow.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setServers({plain("a", 10), plain("b", 20), plain("c", 30)});
        Changes changes(model);
        model.setServers({plain("a", 10), plain("b", 25), plain("c", 30)});
        QCOMPARE(changes.resets.count(), 0);
        QCOMPARE(changes.inserted.count() + changes.removed.count() + changes.layouts.count(), 0);
        // One signal whose first and last index are both row 1 means that a and c were not
        // announced as changed.
        QCOMPARE(changes.changed.count(), 1);
        QCOMPARE(changes.changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(model.index(1).data(ServerListModel::PingMsRole).toInt(), 25);
        // The same list again announces nothing.
        model.setServers({plain("a", 10), plain("b", 25), plain("c", 30)});
        QCOMPARE(changes.changed.count(), 1);
    }

    void serversThatComeAndGoInsertAndRemoveTheirRowsOnly() {
        ServerListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The rows go from a b c d to a x y d z. Only a and d stay, so one gap is emptied and
        // refilled and one row is added at the end.
        model.setServers({plain("a"), plain("b"), plain("c"), plain("d")});
        // d begins in row 3, moves up to 1 when b and c leave, and is back in 3 once x and y are
        // in. The index can follow it only if each step is announced as a row change; a reset
        // would make it invalid.
        QPersistentModelIndex kept = model.index(3);
        Changes changes(model);
        model.setServers({plain("a"), plain("x"), plain("y"), plain("d"), plain("z")});
        QCOMPARE(changes.resets.count(), 0);
        QCOMPARE(changes.removed.count(), 1);  // b and c, one run
        QCOMPARE(changes.inserted.count(), 2); // x y, then z
        QCOMPARE(ids(model), (QStringList{"a", "x", "y", "d", "z"}));
        QCOMPARE(kept.row(), 3);
        QCOMPARE(model.count(), 5);
    }

    // The same servers in a new order must be announced as one layout change. The model has to
    // carry persistent indexes along itself in that case, which the index on a checks: it starts
    // in row 0 and must end in row 1.
    void aNewOrderMovesRowsWithoutAReset() {
        ServerListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setServers({plain("a"), plain("b"), plain("c")});
        QPersistentModelIndex a = model.index(0);
        Changes changes(model);
        model.setServers({plain("c"), plain("a"), plain("b")});
        QCOMPARE(changes.resets.count(), 0);
        QCOMPARE(changes.layouts.count(), 1);
        QCOMPARE(ids(model), (QStringList{"c", "a", "b"}));
        QCOMPARE(a.row(), 1);
    }

    // Here the list model is built on a notifier and gets its rows from it, without any call to
    // setServers.
    void theModelFollowsTheNotifierAndItsFavourites() {
        ManualClock clock;
        FakeServersBackend backend{clock};
        FakeTcpProber prober{clock};
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        backend.servers = QJsonArray{QJsonObject{{"id", "a"}, {"name", "A"}, {"countryCode", "DE"}},
                                     QJsonObject{{"id", "b"}, {"name", "B"}, {"countryCode", "DE"}}};
        // The delay keeps the list away long enough to see the model empty while it is loading.
        backend.fetchDelay = 1s;
        ServersNotifier servers(backend, *prefs, prober, clock);
        ServerListModel model(servers);
        QCOMPARE(model.count(), 0); // loading
        clock.advance(1s);
        QCOMPARE(ids(model), (QStringList{"a", "b"}));
        servers.toggleFavoriteOf(QStringLiteral("b"));
        // Lets pending events run before the favourites are read, so the check doesn't depend on
        // the change reaching the model at once.
        QCoreApplication::processEvents();
        QVERIFY(model.index(1).data(ServerListModel::IsFavoriteRole).toBool());
        QVERIFY(!model.index(0).data(ServerListModel::IsFavoriteRole).toBool());
    }

    // The rows rely on the default order by latency. Equal latencies go by load and then by
    // catalogue order, so the three servers at 40 ms come as london with 10 % load, then zurich
    // and miami with 30 % each.
    void theFilterKeepsMatchingServers_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Region>("region");
        QTest::addColumn<QStringList>("shown"); // in ping order
        QTest::newRow("empty keeps all")
            << "" << Region::All
            << QStringList{"london", "zurich", "miami", "tokyo", "uk", "amsterdam", "sydney"};
        // The query is looked for in the name and the country, in either case. Here only London
        // contains it.
        QTest::newRow("upper-case query, any case") << "LO" << Region::All << QStringList{"london"};
        QTest::newRow("country is searched") << "united" << Region::All << QStringList{"london", "miami"};
        QTest::newRow("code is not searched") << "jp" << Region::All << QStringList{};
        // The query is not trimmed. The space is found in "Tokyo 1", "United Kingdom" and "United
        // States".
        QTest::newRow("a space matches spaces only")
            << " " << Region::All << QStringList{"london", "miami", "tokyo"};
        QTest::newRow("europe, lower-case gb counts")
            << "" << Region::Europe << QStringList{"london", "zurich", "amsterdam"};
        // The query alone would find this server; its code UK belongs to no region, so Europe
        // removes it.
        QTest::newRow("UK is in no region") << "legacy" << Region::Europe << QStringList{};
        QTest::newRow("asia") << "" << Region::Asia << QStringList{"tokyo"};
        QTest::newRow("americas with query") << "mia" << Region::Americas << QStringList{"miami"};
    }
    void theFilterKeepsMatchingServers() {
        QFETCH(QString, query);
        QFETCH(Region, region);
        QFETCH(QStringList, shown);
        ServerListModel model;
        model.setServers(catalogue());
        ServerFilterModel filter;
        // The source is set first and the query and region afterwards, so each setter has to bring
        // rows that are already shown up to date.
        filter.setSourceModel(&model);
        filter.setQuery(query);
        filter.setRegion(region);
        QCOMPARE(ids(filter), shown);
        QCOMPARE(filter.count(), shown.size());
    }

    // Each order has ties or odd values to settle. Sorted by name, the server with the id uk comes
    // first because it is called Legacy, and amsterdam comes last because its name starts in lower
    // case.
    void theSortOrdersFollowTheirKeys_data() {
        QTest::addColumn<SortOrder>("order");
        QTest::addColumn<QStringList>("shown");
        // ping: absent pings last, by mean load among themselves; equal pings by load, then in
        // catalogue order.
        QTest::newRow("ping") << SortOrder::Ping << QStringList{"london", "zurich",    "miami", "tokyo",
                                                                "uk",     "amsterdam", "sydney"};
        // load: equal loads by ping, absent last.
        QTest::newRow("load") << SortOrder::Load << QStringList{"london", "amsterdam", "uk",    "zurich",
                                                                "miami",  "tokyo",     "sydney"};
        // name: character codes, upper case before lower case.
        QTest::newRow("name") << SortOrder::Name << QStringList{"uk",    "london", "miami",    "sydney",
                                                                "tokyo", "zurich", "amsterdam"};
    }
    void theSortOrdersFollowTheirKeys() {
        QFETCH(SortOrder, order);
        QFETCH(QStringList, shown);
        ServerListModel model;
        model.setServers(catalogue());
        ServerFilterModel filter;
        // The order is chosen before there is a source, so it must be kept and applied once the
        // rows arrive.
        filter.setSortOrder(order);
        filter.setSourceModel(&model);
        QCOMPARE(ids(filter), shown);
    }

    void favouritesComeFirstAndStillFollowTheFilter() {
        ServerListModel model;
        model.setServers(catalogue());
        // sydney is named first but tokyo is shown first: favourites are sorted among themselves
        // by the current order, and sydney has no latency.
        model.setFavoriteIds({QStringLiteral("sydney"), QStringLiteral("tokyo")});
        ServerFilterModel filter;
        filter.setSourceModel(&model);
        QCOMPARE(ids(filter),
                 (QStringList{"tokyo", "sydney", "london", "zurich", "miami", "uk", "amsterdam"}));
        // Being a favourite doesn't save a server from the query. Neither Sydney nor Australia
        // contains an "o", so it disappears.
        filter.setQuery(QStringLiteral("o"));
        QCOMPARE(ids(filter), (QStringList{"tokyo", "london"}));
    }

    // A large catalogue: a query or region that moves a few rows reaches the view as runs of
    // removed and inserted rows; one that moves thousands of scattered rows (erasing the query)
    // as one removal and one insertion; never as a reset. Either way the rows and their order are
    // those of a filter made afresh.
    void manyRowsAtOnceAreRowChanges_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<Region>("region");
        QTest::addColumn<SortOrder>("order");
        QTest::addColumn<bool>("atOnce");
        // Of the Spanish servers 39 have a number starting with 12, and 5 of those start with 123,
        // so 34 rows leave. The next row goes the opposite way.
        QTest::newRow("narrow by a few") << "spain 12"
                                         << "spain 123" << Region::All << SortOrder::Ping << false;
        QTest::newRow("widen by a few") << "spain 123"
                                        << "spain 12" << Region::All << SortOrder::Ping << false;
        // The query "spain" shows 1000 of the 3000 servers. Erasing it brings back 2000 rows that
        // lie scattered between them, the case where single runs would flood the view.
        QTest::newRow("erase back to everything") << "spain"
                                                  << "" << Region::All << SortOrder::Ping << true;
        QTest::newRow("type the first letter") << ""
                                               << "j" << Region::All << SortOrder::Ping << true;
        QTest::newRow("region over everything") << ""
                                                << "" << Region::Asia << SortOrder::Ping << true;
        // The region has no Spanish servers, so all 39 shown rows leave. That is few enough to be
        // announced as ordinary runs.
        QTest::newRow("region over a few") << "spain 12"
                                           << "spain 12" << Region::Asia << SortOrder::Ping << false;
        QTest::newRow("another query and order") << "spain 1"
                                                 << "japan 2" << Region::All << SortOrder::Name << false;
    }
    void manyRowsAtOnceAreRowChanges() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(Region, region);
        QFETCH(SortOrder, order);
        QFETCH(bool, atOnce);
        QList<ServerModel> list;
        // Every third server is Spanish, and the loads and latencies repeat in cycles of different
        // length, so matching rows are spread through the sorted list. Every fifth server has no
        // latency.
        for (int i = 0; i < 3000; ++i) {
            const bool spain = i % 3 == 0;
            list << server(QStringLiteral("s%1").arg(i),
                           QStringLiteral("%1 %2").arg(spain ? "Spain" : "Japan").arg(i),
                           spain ? QStringLiteral("Spain") : QStringLiteral("Japan"),
                           spain ? QStringLiteral("ES") : QStringLiteral("JP"), i % 97,
                           i % 5 ? std::optional<int>(20 + (i * 13) % 400) : std::nullopt);
        }
        ServerListModel model;
        model.setServers(list);
        ServerFilterModel filter;
        filter.setSourceModel(&model);
        // The starting query is set before the tester and the spies exist, so only the step to the
        // new state is counted.
        filter.setQuery(from);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Changes changes(filter);
        QSignalSpy counts(&filter, &ServerFilterModel::countChanged);
        // In the rows marked atOnce just one of these three setters changes a value, so the limit
        // of one removal and one insertion applies to a single step.
        filter.setQuery(to);
        filter.setRegion(region);
        filter.setSortOrder(order);
        QCOMPARE(changes.resets.count(), 0);
        // Rules out a filter that changes its rows without saying so, which the check for resets
        // alone would let through.
        QVERIFY(changes.removed.count() + changes.inserted.count() > 0);
        if (atOnce)
            QVERIFY(changes.removed.count() <= 1 && changes.inserted.count() <= 1);

        // Gets all its settings before the source, so it sorts and filters the whole list in one
        // go and serves as the reference for the rows reached step by step.
        ServerFilterModel fresh;
        fresh.setQuery(to);
        fresh.setRegion(region);
        fresh.setSortOrder(order);
        fresh.setSourceModel(&model);
        QCOMPARE(ids(filter), ids(fresh));
        QCOMPARE(filter.count(), fresh.count());
        QVERIFY(counts.count() > 0);
    }

    // The filtered view follows every kind of catalogue change with row changes that keep it
    // equal to a filter made afresh, and a row that stays keeps its persistent index.
    void followsTheCatalogueLikeAFreshFilter_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<SortOrder>("order");
        // Six kinds of change under two orders give twelve rows.
        for (const char *change : {"leave", "come", "reorder", "pings", "favourites", "rename"}) {
            QTest::addRow("%s by ping", change) << QString::fromLatin1(change) << SortOrder::Ping;
            QTest::addRow("%s by name", change) << QString::fromLatin1(change) << SortOrder::Name;
        }
    }
    void followsTheCatalogueLikeAFreshFilter() {
        QFETCH(QString, change);
        QFETCH(SortOrder, order);
        QList<ServerModel> list;
        // The latencies lie between 20 and 59 ms and so repeat often: servers 1 and 41 both get 33
        // ms and are told apart only by their loads, 1 and 6.
        for (int i = 0; i < 120; ++i) {
            const bool spain = i % 3 == 0;
            list << server(QStringLiteral("s%1").arg(i),
                           QStringLiteral("%1 %2").arg(spain ? "Spain" : "Japan").arg(i),
                           spain ? QStringLiteral("Spain") : QStringLiteral("Japan"),
                           spain ? QStringLiteral("ES") : QStringLiteral("JP"), i % 7,
                           i % 5 ? std::optional<int>(20 + (i * 13) % 40) : std::nullopt);
        }
        ServerListModel model;
        model.setServers(list);
        ServerFilterModel filter;
        filter.setSortOrder(order);
        filter.setSourceModel(&model);
        // Shows only servers with a 1 in the name, so a change can move rows into and out of the
        // view as well as within it.
        filter.setQuery(QStringLiteral("1"));
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Changes changes(filter);
        // s1 stays in every change below.
        const int at = int(ids(filter).indexOf(QStringLiteral("s1")));
        QVERIFY(at >= 0);
        // s1 is called "Japan 1" and matches the query. Its index is taken before the change and
        // must still lead to it afterwards, wherever its row has gone.
        const QPersistentModelIndex kept = filter.index(at, 0);

        if (change == QLatin1String("leave")) {
            // Runs from the back, so that removing an entry doesn't shift the ones still to be
            // visited.
            for (int i = int(list.size()) - 1; i >= 0; --i)
                if (i % 4 == 2)
                    list.removeAt(i);
        } else if (change == QLatin1String("come")) {
            // Spreads the new servers over the list instead of adding them at the end. Of the 40
            // names, 13 contain a 1 and reach the view.
            for (int i = 0; i < 40; ++i)
                list.insert(i * 3, server(QStringLiteral("n%1").arg(i), QStringLiteral("New %1").arg(i),
                                          QStringLiteral("Spain"), QStringLiteral("ES"), i % 5, 10 + i));
        } else if (change == QLatin1String("reorder")) {
            // No server changes, only the catalogue order, which settles ties. Servers 10 and 115
            // have no latency and the same load of 3, so by latency they must swap places.
            std::reverse(list.begin(), list.end());
        } else if (change == QLatin1String("pings")) {
            // Every third server gets a new latency; number 12 goes from 56 to 39 ms. s1 keeps its
            // own, but rows around it move.
            for (int i = 0; i < list.size(); i += 3)
                list[i] = list[i].copyWith(5 + (i * 7) % 50);
        } else if (change == QLatin1String("rename")) {
            // The new names decide who is shown. Number 0 becomes "Renamed 1" and enters the view,
            // while number 16 becomes "Renamed 2" and leaves it. Many servers now share a name, so
            // sorting by name has ties to settle too.
            for (int i = 0; i < list.size(); i += 4)
                if (list[i].id != QLatin1String("s1"))
                    list[i].name = QStringLiteral("Renamed %1").arg(i % 3 ? 2 : 1);
        }
        // Favourites are set on the model without touching the list. s110 and s13 match the query
        // and move to the top; s2 is "Japan 2" and must stay hidden.
        if (change == QLatin1String("favourites"))
            model.setFavoriteIds({QStringLiteral("s110"), QStringLiteral("s13"), QStringLiteral("s2")});
        else
            model.setServers(list);
        QCOMPARE(changes.resets.count(), 0);

        ServerFilterModel fresh;
        fresh.setSortOrder(order);
        fresh.setQuery(QStringLiteral("1"));
        fresh.setSourceModel(&model);
        QCOMPARE(ids(filter), ids(fresh));
        // A valid index alone is not enough, since it could have ended on another server's row;
        // the id shows that it moved along with s1.
        QVERIFY(kept.isValid());
        QCOMPARE(kept.data(ServerListModel::IdRole).toString(), QStringLiteral("s1"));
    }

    // One new latency changes both the data and the place of a row. sydney had none and stood
    // last; with 5 ms it beats the 40 ms of the next best and must come first.
    void aPingUpdateMovesTheRowInTheSortedViewWithoutAReset() {
        ServerListModel model;
        QList<ServerModel> list = catalogue();
        model.setServers(list);
        ServerFilterModel filter;
        filter.setSourceModel(&model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Watches the filter and not its source, because the view is attached to the sorted rows.
        Changes changes(filter);
        list[4] = list[4].copyWith(5); // sydney answers fastest now
        model.setServers(list);
        QCOMPARE(changes.resets.count(), 0);
        QCOMPARE(ids(filter).first(), QStringLiteral("sydney"));
    }
};

QTEST_GUILESS_MAIN(TestServerListModel)
#include "tst_server_list_model.moc"
