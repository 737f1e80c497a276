// The recommended section's picks: best, fastest, lowest load and closest, and how the cards
// word and colour a server.

#include "features/servers/utils/recommended_picks.h"

#include <QTest>

#include <optional>

using Kind = RecommendedPicks::Kind;

namespace {

// Gives both loads the same value, so their mean is exactly the load named in a row. The id
// doubles as the name, and the country is the same for all.
ServerModel server(const QString &id, double load, std::optional<int> ping) {
    ServerModel s;
    s.id = id;
    s.name = id;
    s.countryCode = QStringLiteral("DE");
    s.cpuLoad = load;
    s.ramLoad = load;
    s.pingMs = ping;
    return s;
}

// "best|kind:id,kind:id" with f (fastest), l (lowest load), c (closest).
QString describe(const RecommendedPicks &p) {
    // Without a best server the result is "-" and the cards are not looked at. A best server
    // without cards would read "id|", so the two cases stay apart.
    if (!p.best)
        return QStringLiteral("-");
    // Cards are written in the order they were picked, so the expected text checks their order as
    // well as their kinds.
    QStringList cards;
    for (const auto &card : p.cards)
        cards << QStringLiteral("%1:%2")
                     .arg(card.kind == Kind::Fastest      ? "f"
                          : card.kind == Kind::LowestLoad ? "l"
                                                          : "c")
                     .arg(card.server.id);
    return p.best->id + QLatin1Char('|') + cards.join(QLatin1Char(','));
}

} // namespace

class TestRecommendedPicks : public QObject {
    Q_OBJECT
private slots:
    // The scores quoted in the rows fit 0.6 * latency + 0.4 * load, lowest best: 40 ms at 80 %
    // gives 24 + 32 = 56. A card prefers a server not used yet, and the lowest-load card falls
    // back to the best one when none is left.
    void picks_data() {
        QTest::addColumn<QList<ServerModel>>("servers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QList<ServerModel>{} << "-";
        QTest::newRow("no pings: least loaded best, next lightest card")
            << QList<ServerModel>{server("a", 40, {}), server("b", 10, {}), server("c", 20, {})} << "b|l:c";
        QTest::newRow("no pings, one server: the lowest-load card repeats it")
            << QList<ServerModel>{server("a", 40, {})} << "a|l:a";
        QTest::newRow("one pinged server: best and lowest load, nothing else")
            << QList<ServerModel>{server("a", 40, 30)} << "a|l:a";
        // A: 40 ms at 80 % scores 56; Z: 10 ms at 100 % scores 46 -> Z best. Swap so A wins:
        // A 40 ms / 80 % = 56, Z 20 ms / 120 % = 60: A best, Z fastest, lowest load A again.
        QTest::newRow("better score and lower latency apart: no closest")
            << QList<ServerModel>{server("A", 80, 40), server("Z", 120, 20)} << "A|f:Z,l:A";
        // busy scores 56 and slow 0.6 * 100 + 0.4 * 10 = 64, so busy wins although it comes second
        // in the list. It is also the quickest, which leaves no separate fastest card.
        QTest::newRow("scores 56 against 64: the first is best")
            << QList<ServerModel>{server("slow", 10, 100), server("busy", 80, 40)} << "busy|l:slow";
        // The scores are 26 for best, 42 for fast, 122 for light and 48 for near. With best and
        // fast taken, light has the lowest load, and near is the quickest server left.
        QTest::newRow("four servers: fastest, lightest unused, next fastest unused")
            << QList<ServerModel>{server("best", 20, 30), server("fast", 90, 10), server("light", 5, 200),
                                  server("near", 60, 40)}
            << "best|f:fast,l:light,c:near";
        // q has no load at all but also no latency, so it can't be scored against p and appears
        // only as the lowest-load card.
        QTest::newRow("unpinged servers take part only in the load card")
            << QList<ServerModel>{server("p", 50, 60), server("q", 0, {})} << "p|l:q";
        // All three score 34. x is taken as best and is also the first with the lowest latency, so
        // there is no fastest card; y and then z follow in list order.
        QTest::newRow("equal keys: the first in the list wins")
            << QList<ServerModel>{server("x", 10, 50), server("y", 10, 50), server("z", 10, 50)}
            << "x|l:y,c:z";
    }
    void picks() {
        QFETCH(QList<ServerModel>, servers);
        QFETCH(QString, expected);
        // Keeps the order from before the pick, so that sorting the caller's list in place would
        // be noticed.
        const QList<ServerModel> before = servers;
        QCOMPARE(describe(RecommendedPicks::pick(servers)), expected);
        for (qsizetype i = 0; i < servers.size(); ++i)
            QCOMPARE(servers[i].id, before[i].id); // the input keeps its order
    }

    void subtitle_data() {
        QTest::addColumn<double>("load");
        // A QVariant column lets a row leave the latency out: an invalid value stands for a server
        // without a measurement.
        QTest::addColumn<QVariant>("ping");
        QTest::addColumn<QString>("expected");
        // The words replace the figure only below 30 %. From there on the percentage is cut, not
        // rounded, so 63.9 reads 63%. Without a latency the separator goes too.
        QTest::newRow("29.9 is low") << 29.9 << QVariant(42) << "42ms · Low load";
        QTest::newRow("30.0 is a figure") << 30.0 << QVariant(42) << "42ms · 30%";
        QTest::newRow("no latency") << 63.9 << QVariant() << "63%";
    }
    void subtitle() {
        QFETCH(double, load);
        QFETCH(QVariant, ping);
        QFETCH(QString, expected);
        const std::optional<int> ms = ping.isValid() ? std::optional<int>(ping.toInt()) : std::nullopt;
        QCOMPARE(RecommendedPicks::subtitle(server("s", load, ms), QStringLiteral("Low load")), expected);
    }

    // Checks both sides of each limit. Latency is green below 50 ms and orange up to 149; load is
    // green below 50 %, light orange below 75 % and orange from 75 % on.
    void smallCardColours() {
        QCOMPARE(RecommendedPicks::latencyColor(49), QColor(0xFF00E676));
        QCOMPARE(RecommendedPicks::latencyColor(50), QColor(0xFFFF9800));
        QCOMPARE(RecommendedPicks::latencyColor(149), QColor(0xFFFF9800));
        // An invalid colour is the answer for both a slow and an unknown latency, so callers must
        // test isValid() before painting with it.
        QVERIFY(!RecommendedPicks::latencyColor(150).isValid()); // the neutral text colour
        QVERIFY(!RecommendedPicks::latencyColor(std::nullopt).isValid());
        QCOMPARE(RecommendedPicks::loadColor(49.9), QColor(0xFF00E676));
        QCOMPARE(RecommendedPicks::loadColor(50), QColor(0xFFFFB74D));
        QCOMPARE(RecommendedPicks::loadColor(74.9), QColor(0xFFFFB74D));
        QCOMPARE(RecommendedPicks::loadColor(75), QColor(0xFFFF9800));
    }
};

QTEST_GUILESS_MAIN(TestRecommendedPicks)
#include "tst_recommended_picks.moc"
