// The full-screen map: dot sizes, colours and hit areas, what a press opens, label texts, the
// line's bend, and the dotted world image (every placed country sits on land).

#include "features/servers/utils/map_screen_layout.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace {

// Builds a country group with the given number of servers, whose ids are the code plus a running
// number: group("ES", 2) holds ES0 and ES1. The defaults give a healthy group at 30 % load, so a
// test names only the values it is about.
CountryGroup group(const QString &code, int servers, double meanLoad = 30, bool anyHealthy = true,
                   std::optional<int> best = std::nullopt) {
    CountryGroup g;
    g.code = code;
    for (int i = 0; i < servers; ++i)
        g.serverIds << code + QString::number(i);
    g.meanLoad = meanLoad;
    g.anyHealthy = anyHealthy;
    g.bestPingMs = best;
    return g;
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data runs first
// and fills the rows for the slot of the same name without that ending.
class TestMapScreenLayout : public QObject {
    Q_OBJECT
private slots:
    // The rows fit a radius of 8 plus 2 for each further server, held at 16: five servers give 8 +
    // 4 * 2 = 16, and seven give 16 as well. Selection adds 2. The hit radius fits 28 + 1.25 *
    // radius, so two servers give 28 + 12.5 = 40.5.
    void dotAndHitRadius_data() {
        QTest::addColumn<int>("servers");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("selected");
        QTest::addColumn<double>("hit");
        QTest::newRow("1") << 1 << 8.0 << 10.0 << 38.0;
        QTest::newRow("2") << 2 << 10.0 << 12.0 << 40.5;
        QTest::newRow("5") << 5 << 16.0 << 18.0 << 48.0;
        QTest::newRow("7") << 7 << 16.0 << 18.0 << 48.0;
    }
    void dotAndHitRadius() {
        QFETCH(int, servers);
        QFETCH(double, radius);
        QFETCH(double, selected);
        QFETCH(double, hit);
        // The three sizes are compared for the same server count, so a change to the growth or to
        // the cap shows up in the dot, the selected dot and the hit area together.
        QCOMPARE(MapScreenLayout::dotRadius(servers), radius);
        QCOMPARE(MapScreenLayout::dotRadius(servers, true), selected);
        QCOMPARE(MapScreenLayout::hitRadius(servers), hit);
    }

    // The third case has the highest load but no healthy server and still expects grey: health is
    // decided before load. Among healthy groups, 30 % is green and 60 % is orange.
    void dotColourByHealthAndLoad() {
        QCOMPARE(MapScreenLayout::dotColor(group("ES", 1, 30)), QColor(0xFF00E676));
        QCOMPARE(MapScreenLayout::dotColor(group("ES", 2, 60)), QColor(0xFFFF9800));
        QCOMPARE(MapScreenLayout::dotColor(group("ES", 2, 90, false)), QColor(0xFF9E9E9E));
    }

    // Presses are given in pixels while places are fractions of the map, so the expected spots
    // depend on the area: 0.44 * 1000 = 440 and 0.31 * 500 = 155.
    void pressesHitTheNearestDotWithinReach() {
        const QSizeF area(1000, 500);
        const QPointF es(440, 155); // (0.44, 0.31)
        const QList<CountryGroup> one{group("ES", 1)};
        // A group of one server has a hit radius of 38, so a press 37 pixels to the side still
        // counts and one at 39 finds nothing.
        QCOMPARE(MapScreenLayout::hitTest(es + QPointF(37, 0), area, one), std::optional<QString>("ES"));
        QVERIFY(!MapScreenLayout::hitTest(es + QPointF(39, 0), area, one));
        // FR (450, 130) and ES (440, 155) both within reach: the nearer wins, whatever the order.
        const QPointF between(446, 136);
        // The press lies about 7 pixels from FR and about 20 from ES, both well inside 38. The
        // same pair is tried in both orders because taking the first group within reach would pass
        // one of the two and fail the other.
        const QList<CountryGroup> two{group("ES", 1), group("FR", 1)};
        QCOMPARE(MapScreenLayout::hitTest(between, area, two), std::optional<QString>("FR"));
        QCOMPARE(MapScreenLayout::hitTest(between, area, {two[1], two[0]}), std::optional<QString>("FR"));
        // A country outside the table has no place to hit.
        QVERIFY(!MapScreenLayout::hitTest(QPointF(0, 0), area, {group("BE", 3)}));
    }

    // The first argument is the country that was hit, or nothing, and the second is the one open
    // now. The result is the country to have open next, with an empty string for none.
    void aPressOpensSwitchesOrCloses() {
        QCOMPARE(MapScreenLayout::afterTap(QString("ES"), QString()), QString("ES"));
        QCOMPARE(MapScreenLayout::afterTap(QString("FR"), QString("ES")), QString("FR"));
        QCOMPARE(MapScreenLayout::afterTap(QString("ES"), QString("ES")), QString()); // the open one again
        QCOMPARE(MapScreenLayout::afterTap(std::nullopt, QString("ES")), QString());  // empty ground
    }

    // Covers the texts for countries inside and outside the table of places. A country in the
    // table gets its Spanish name; one outside it keeps what the caller has, the code in a label
    // or the given name in nameOf.
    void labelsAndTexts() {
        QCOMPARE(MapScreenLayout::labelText("ES"), QStringLiteral("🇪🇸 España"));
        QCOMPARE(MapScreenLayout::labelText("BE"), QStringLiteral("🇧🇪 BE"));
        // Flags take lower-case codes too. Only a two-letter code can make a flag, so three
        // letters or none give an empty string.
        QCOMPARE(MapScreenLayout::flagEmoji("es"), QStringLiteral("🇪🇸"));
        QCOMPARE(MapScreenLayout::flagEmoji("EUR"), QString());
        QCOMPARE(MapScreenLayout::flagEmoji(""), QString());
        // The two leading spaces belong to the text, and a missing latency gives an empty string
        // without them, so nothing is left over when there is no figure.
        QCOMPARE(MapScreenLayout::latencyText(42), QStringLiteral("  42ms"));
        QCOMPARE(MapScreenLayout::latencyText(std::nullopt), QString());
        // The table's name wins over the name passed in, and the code is matched in either case.
        // BE has no entry, so its given name comes back unchanged.
        QCOMPARE(MapScreenLayout::nameOf("es", "Spain"), QStringLiteral("España"));
        QCOMPARE(MapScreenLayout::nameOf("BE", "Belgium"), QStringLiteral("Belgium"));
        QCOMPARE(MapScreenLayout::serverCountText(1), QStringLiteral("1 servidor"));
        QCOMPARE(MapScreenLayout::serverCountText(2), QStringLiteral("2 servidores"));
    }

    // Lookup services write the country as a code, an English name or a long official form.
    void originFromTheLookupsCountry_data() {
        // An empty expected code means that the text leads to no place on the map. This covers
        // unknown text as well as a real country such as BE that has no entry in the table.
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("code");
        QTest::newRow("code") << "ES"
                              << "ES";
        // Surrounding spaces and letter case must not matter for codes. The later rows ask the
        // same of names, including a doubled space in the middle.
        QTest::newRow("code lower case, spaced") << " es "
                                                 << "ES";
        QTest::newRow("English name") << "Spain"
                                      << "ES";
        QTest::newRow("name, other case") << "GERMANY"
                                          << "DE";
        QTest::newRow("long form") << "Russian Federation"
                                   << "RU";
        QTest::newRow("comma form") << "Korea, Republic of"
                                    << "KR";
        QTest::newRow("USA") << "United States"
                             << "US";
        QTest::newRow("Spanish name") << "Países Bajos"
                                      << "NL";
        QTest::newRow("double space") << "South  Africa"
                                      << "ZA";
        QTest::newRow("code without a place") << "BE"
                                              << "";
        QTest::newRow("name without a place") << "Belgium"
                                              << "";
        QTest::newRow("EU is no country here") << "EU"
                                               << "";
        // The United Kingdom is listed as GB, and UK is not accepted as another spelling of it.
        QTest::newRow("UK is not a code") << "UK"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one letter") << "E"
                                    << "";
    }
    void originFromTheLookupsCountry() {
        QFETCH(QString, country);
        QFETCH(QString, code);
        QCOMPARE(MapScreenLayout::placeCodeFor(country), code);
    }

    // On screen a smaller y is higher. The control point takes the middle of the two x values and
    // lies 30 above the higher end: x = (100 + 300) / 2 = 200 and y = min(200, 120) - 30 = 90.
    void lineBendsAboveTheHigherEnd() {
        QCOMPARE(MapScreenLayout::controlPoint({100, 200}, {300, 120}), QPointF(200, 90));
        // With both ends on one point the 30 still applies, 200 - 30 = 170, so the curve keeps
        // some height instead of shrinking to a dot.
        QCOMPARE(MapScreenLayout::controlPoint({100, 200}, {100, 200}), QPointF(100, 170)); // a loop
    }

    // Every place of the table has a dot of the world image under it (within one grid step), so
    // no country floats on the sea.
    void everyPlacedCountrySitsOnLand() {
        QFile file(QStringLiteral(QORVANE_SOURCE_DIR "/app/assets/images/world_map_dots.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        // The size of the image is needed to turn dot centres into fractions from 0 to 1, the same
        // scale the places use.
        const QRegularExpression size(QStringLiteral("viewBox=\"0 0 ([\\d.]+) ([\\d.]+)\""));
        const auto box = size.match(svg);
        QVERIFY(box.hasMatch());
        const double w = box.captured(1).toDouble(), h = box.captured(2).toDouble();
        QList<QPointF> dots;
        // Relies on cx and cy standing next to each other in this order, as plain decimals. An
        // image exported with another attribute order would yield no dots.
        const QRegularExpression circle(QStringLiteral("cx=\"([\\d.]+)\" cy=\"([\\d.]+)\""));
        for (auto it = circle.globalMatch(svg); it.hasNext();) {
            const auto m = it.next();
            dots << QPointF(m.captured(1).toDouble() / w, m.captured(2).toDouble() / h);
        }
        // Reports an image that was read wrongly here, rather than as a country without land
        // further down.
        QVERIFY(dots.size() > 1000);
        // The codes are written out by hand, so a place added to the table is checked only once
        // its code is added here too.
        const QStringList codes{"ES", "MX", "RU", "US", "DE", "JP", "BR", "IR", "NL", "SE", "FI",
                                "FR", "GB", "IT", "CA", "AR", "CL", "CO", "IN", "SG", "AU", "TR",
                                "UA", "PL", "KR", "HK", "TW", "AE", "SA", "ZA", "CH", "AT", "NO"};
        for (const QString &code : codes) {
            const auto place = MapScreenLayout::placeOf(code);
            // A failed check leaves the test at once, so the place is not dereferenced below when
            // the table lacks the code.
            QVERIFY2(place, qPrintable(code));
            // One dot close enough in both directions will do. The reach is 1/180 of the width and
            // 1/90 of the height, which is the same distance on an image twice as wide as it is
            // high.
            bool onLand = false;
            for (const QPointF &d : dots)
                onLand = onLand || (std::abs(d.x() - place->position.x()) <= 1.0 / 180 &&
                                    std::abs(d.y() - place->position.y()) <= 1.0 / 90);
            QVERIFY2(onLand, qPrintable(code + " has no land under it"));
        }
    }
};

// Runs the tests with a core application and no GUI. The moc file has to be included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMapScreenLayout)
#include "tst_map_screen_layout.moc"
