// The lists the servers tab shows beside the filtered catalogue: favourites and recents over the
// whole catalogue, the countries of the filtered list for the maps, the recommended picks
// following the filter, and which sections the page shows.

#include "features/servers/models/country_group_model.h"
#include "features/servers/models/recommended_model.h"
#include "features/servers/models/server_filter_model.h"
#include "features/servers/models/server_list_model.h"
#include "features/servers/models/server_subset_model.h"
#include "features/servers/utils/server_list_page.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using Region = ServerFilterModel::Region;
using SortOrder = ServerFilterModel::SortOrder;

namespace {

// One load figure fills both CPU and RAM, so the mean of the two equals the number passed in. The
// code doubles as the country name.
ServerModel server(const QString &id, const QString &code, double load, std::optional<int> ping) {
    ServerModel s;
    s.id = id;
    s.name = QStringLiteral("Server ") + id;
    s.country = code;
    s.countryCode = code;
    s.cpuLoad = load;
    s.ramLoad = load;
    s.pingMs = ping;
    return s;
}

// Reads ids through the list's own role, which the filter and subset models answer too, and keeps
// row order so that callers can check it.
QStringList ids(const QAbstractItemModel &model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(ServerListModel::IdRole).toString();
    return out;
}

// Writes each group as code and size, such as DE:2, so one comparison covers the countries, their
// order and their counts.
QStringList codes(const CountryGroupModel &model) {
    QStringList out;
    for (const CountryGroup &g : model.groups())
        out << QStringLiteral("%1:%2").arg(g.code).arg(g.count());
    return out;
}

// The tests lean on details here: es1 has a lower-case code yet must join es2's group, jp1 has no
// ping, de1 stands first, and list order differs from ping order. Changing a number shifts the
// orders, means and picks expected below.
QList<ServerModel> catalogue() {
    return {server("de1", "DE", 30, 80), server("es1", "es", 10, 40), server("de2", "DE", 50, 20),
            server("jp1", "JP", 20, std::nullopt), server("es2", "ES", 90, 200)};
}

} // namespace

// The model tests each build their own chain, with a ServerListModel at the head and a subset,
// country or pick model at the tail, then change the head or the filter and read the tail. Where a
// QAbstractItemModelTester is used, it is made before setSourceModel() so that the first fill is
// checked as well as later changes.
class TestServerTabModels : public QObject {
    Q_OBJECT
private slots:
    // No kind is set, so the subset starts out as favourites. It reads the list and not the
    // filter, which is why a region change cannot take jp1 from it.
    void favouritesInCatalogueOrderWhateverTheFilter() {
        ServerListModel list;
        list.setServers(catalogue());
        ServerFilterModel filter;
        filter.setSourceModel(&list);
        ServerSubsetModel favourites;
        QAbstractItemModelTester tester(&favourites);
        favourites.setSourceModel(&list);
        // The ids go in as jp1, de1 and come out as de1, jp1: the catalogue decides the order, not
        // the set of stars.
        list.setFavoriteIds({"jp1", "de1"});
        QCOMPARE(ids(favourites), (QStringList{"de1", "jp1"}));

        // The filtered list puts the favourites that pass first; a favourite that does not pass
        // is still a favourite.
        filter.setRegion(Region::Europe);
        // By ping alone de2 (20) would lead; de1 (80) comes first because it is the one starred
        // server in Europe.
        QCOMPARE(ids(filter).first(), QStringLiteral("de1"));
        QVERIFY(!ids(filter).contains("jp1"));
        QCOMPARE(ids(favourites), (QStringList{"de1", "jp1"}));

        // A star put out leaves the section at once.
        list.setFavoriteIds({"jp1"});
        QCOMPARE(ids(favourites), (QStringList{"jp1"}));
        QCOMPARE(favourites.count(), 1);
    }

    // The recent ids are kept even while the catalogue lacks them, and rows are made for those
    // that match, in the order given. Dropping unmatched ids for good would lose de1's place when
    // it returns.
    void recentsInRecencyOrderSkippingServersThatLeft() {
        ServerListModel list;
        list.setServers(catalogue());
        ServerSubsetModel recents;
        QAbstractItemModelTester tester(&recents);
        recents.setKind(ServerSubsetModel::Kind::Recents);
        recents.setSourceModel(&list);
        recents.setRecentIds({"es2", "gone", "de1", "jp1"});
        QCOMPARE(ids(recents), (QStringList{"es2", "de1", "jp1"}));

        // de1 leaves the catalogue, then comes back: it returns to its old place.
        QList<ServerModel> without = catalogue();
        without.removeAt(0);
        list.setServers(without);
        QCOMPARE(ids(recents), (QStringList{"es2", "jp1"}));
        list.setServers(catalogue());
        QCOMPARE(ids(recents), (QStringList{"es2", "de1", "jp1"}));

        // No list (loading or failed): nothing.
        list.setServers({});
        QCOMPARE(recents.count(), 0);
    }

    // flush() brings the groups up to date at once, without a turn of the event loop, so it
    // follows each change of source or filter and precedes the reads. A country takes the place of
    // its first server in the list.
    void countriesOfTheFilteredListInListOrder() {
        ServerListModel list;
        list.setServers(catalogue());
        ServerFilterModel filter;
        filter.setSourceModel(&list);
        CountryGroupModel countries;
        QAbstractItemModelTester tester(&countries);
        countries.setSourceModel(&filter);
        countries.flush();
        // Sorted by ping: de2 (20), es1 (40), de1 (80), es2 (200), jp1 (none). Lower-case es is ES.
        QCOMPARE(codes(countries), (QStringList{"DE:2", "ES:2", "JP:1"}));
        QCOMPARE(countries.serverCount(), 5);
        const CountryGroup &es = countries.groups()[1];
        // ES holds es1 (load 10, ping 40) and es2 (load 90, ping 200): the mean is (10 + 90) / 2 =
        // 50 and the best ping is the smaller, 40.
        QCOMPARE(es.meanLoad, 50.0);
        QCOMPARE(es.bestPingMs, std::optional<int>(40));
        QVERIFY(es.anyHealthy);
        // jp1 has no ping, so its group has no best ping either, rather than a zero that would
        // read as the fastest.
        QVERIFY(!countries.groups()[2].bestPingMs);
        // A marker hands over the first server of its country in the list's order.
        QCOMPARE(countries.firstServerOf("de").value<ServerModel>().id, QStringLiteral("de2"));
        filter.setSortOrder(SortOrder::Load);
        countries.flush();
        // By load de1 (30) precedes de2 (50), the reverse of their order by ping, so the marker's
        // server changes with the sort.
        QCOMPARE(countries.firstServerOf("DE").value<ServerModel>().id, QStringLiteral("de1"));
        QCOMPARE(countries.serversOf("es").size(), 2);

        // The search narrows the countries too; a server outside the filter is still found by id.
        filter.setQuery(QStringLiteral("jp"));
        countries.flush();
        QCOMPARE(codes(countries), (QStringList{"JP:1"}));
        QCOMPARE(countries.findServer("de1").value<ServerModel>().id, QStringLiteral("de1"));
        QVERIFY(!countries.findServer("nope").isValid());
    }

    // FR's loads of 90 and 86 are both too high, and its ping of 10 does not make up for that. In
    // IT, d at 10 is enough although c is at 95.
    void groupsAreHealthyWhenAnyServerIs() {
        ServerListModel list;
        list.setServers({server("a", "FR", 90, 10), server("b", "FR", 86, 10), server("c", "IT", 95, 5),
                         server("d", "IT", 10, 5)});
        CountryGroupModel countries;
        countries.setSourceModel(&list);
        countries.flush();
        QVERIFY(!countries.groups()[0].anyHealthy);
        QVERIFY(countries.groups()[1].anyHealthy);
    }

    void recommendedPicksFollowTheFilterOncePerBurst() {
        ServerListModel list;
        list.setServers(catalogue());
        ServerFilterModel filter;
        filter.setSourceModel(&list);
        RecommendedModel picks;
        QAbstractItemModelTester tester(&picks);
        picks.setSourceModel(&filter);
        picks.flush();
        // Scores: de1 48+12, es1 24+4=28, de2 12+20=32, es2 120+36: es1 is best.
        QCOMPARE(picks.bestValue().value<ServerModel>().id, QStringLiteral("es1"));
        // The spy is made after the first flush(), so the initial fill is not counted.
        QSignalSpy changed(&picks, &RecommendedModel::changed);
        // These two changes narrow the list to de1 and de2 and must lead to one signal between
        // them. Of the two, de2 scores 32 against 60 for de1 and becomes the pick.
        filter.setQuery(QStringLiteral("server d"));
        filter.setRegion(Region::Europe);
        QCOMPARE(changed.count(), 0); // not yet: once, from the event loop
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(picks.bestValue().value<ServerModel>().id, QStringLiteral("de2"));
        filter.setQuery(QStringLiteral("nothing"));
        picks.flush();
        QVERIFY(!picks.hasBest());
        QCOMPARE(picks.rowCount(), 0);
    }

    // The last column names the parts that are on, in the order of the table in the test function,
    // so a new part must take the same position in both.
    void sectionsOfThePage_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("map");
        QTest::addColumn<int>("filtered");
        QTest::addColumn<int>("favourites");
        QTest::addColumn<int>("recents");
        QTest::addColumn<QString>("shown");
        QTest::newRow("loading") << true << false << false << 0 << 0 << 0 << "filters skeleton ring";
        QTest::newRow("failed") << false << true << false << 0 << 0 << 0 << "filters error";
        // Two favourites and three recents exist, yet neither section shows: both give way when
        // the filtered list is empty.
        QTest::newRow("nothing passes the filter")
            << false << false << false << 0 << 2 << 3 << "filters empty";
        QTest::newRow("no favourites: the hint")
            << false << false << false << 5 << 0 << 0 << "filters list hint";
        QTest::newRow("favourites and recents")
            << false << false << false << 5 << 1 << 2 << "filters list favourites recents";
        QTest::newRow("map view hides the rest") << false << false << true << 5 << 1 << 2 << "";
        QTest::newRow("refresh of a shown list keeps the button")
            << false << false << false << 5 << 0 << 1 << "filters list hint recents";
    }
    void sectionsOfThePage() {
        QFETCH(bool, loading);
        QFETCH(bool, failed);
        QFETCH(bool, map);
        QFETCH(int, filtered);
        QFETCH(int, favourites);
        QFETCH(int, recents);
        QFETCH(QString, shown);
        ServerListPage page;
        // Inputs go in by property name. On a QObject, setProperty() takes an unknown name as a
        // new dynamic property, so renaming a property means renaming it here too.
        page.setProperty("loading", loading);
        page.setProperty("failed", failed);
        page.setProperty("mapView", map);
        page.setProperty("filteredCount", filtered);
        page.setProperty("favoritesCount", favourites);
        page.setProperty("recentsCount", recents);
        QStringList parts;
        const std::pair<const char *, bool> all[] = {{"filters", page.showFilters()},
                                                     {"skeleton", page.showSkeleton()},
                                                     {"error", page.showError()},
                                                     {"empty", page.showEmpty()},
                                                     {"list", page.showList()},
                                                     {"hint", page.showFavoritesHint()},
                                                     {"favourites", page.showFavorites()},
                                                     {"recents", page.showRecents()},
                                                     {"ring", page.refreshIsRing()}};
        for (const auto &[name, on] : all)
            if (on)
                parts << QLatin1String(name);
        QCOMPARE(parts.join(QLatin1Char(' ')), shown);
    }

    // The query is quoted as typed: a single space still counts as a search and is not trimmed.
    void emptyStateText() {
        QCOMPARE(ServerListPage::emptyText("xyz", "No results for", "No servers"),
                 QStringLiteral("No results for \"xyz\""));
        QCOMPARE(ServerListPage::emptyText(" ", "No results for", "No servers"),
                 QStringLiteral("No results for \" \""));
        QCOMPARE(ServerListPage::emptyText("", "No results for", "No servers"), QStringLiteral("No servers"));
    }
};

// Runs the tests under a QCoreApplication, whose event loop QTRY_COMPARE needs to deliver the
// delayed signal.
QTEST_GUILESS_MAIN(TestServerTabModels)
#include "tst_server_tab_models.moc"
