// The statistics card's chart geometry and its animated figures.

#include "features/home/utils/speed_chart_model.h"

#include <QtTest>

#include <cmath>

using namespace std::chrono_literals;
namespace Chart = SpeedChartModel;

namespace {

// Values rise from 0 in steps of `scale`. At the default scale each value equals its own index, so
// a test can read from the values which samples were kept.
QList<double> ramp(int n, double scale = 1) {
    QList<double> values;
    for (int i = 0; i < n; ++i)
        values << i * scale;
    return values;
}

// The cubic Bernstein form, worked out here apart from the model, so control points are judged by
// the curve they draw. It gives `a` at t = 0 and `b` at t = 1.
QPointF bezier(QPointF a, QPointF c1, QPointF c2, QPointF b, double t) {
    const double u = 1 - t;
    return u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in `_data` fills the table for the slot
// it is named after, which then runs once per row; the names and types in QFETCH must match the
// columns.
class TstSpeedChartModel : public QObject {
    Q_OBJECT

private slots:
    void verticalRangeAndLeftLabels_data() {
        QTest::addColumn<QList<double>>("download");
        QTest::addColumn<QList<double>>("upload");
        QTest::addColumn<double>("maxY");
        QTest::addColumn<QList<int>>("labels");
        QTest::newRow("all below 1 Mbps: floor of 5, its label left out")
            << QList<double>{0.2, 0.9} << QList<double>{0.1, 0.3} << 5.0 << QList<int>{};
        QTest::newRow("nothing at all") << QList<double>{0, 0} << QList<double>{0, 0} << 5.0 << QList<int>{};
        // The expected tops fit the highest sample times 1.3, rounded up, with 5 as the least: 40
        // gives 52. Only 50 is labelled here, while a top of exactly 50 below gets only 25, so the
        // step changes between the two.
        QTest::newRow("40 Mbps") << QList<double>{10, 40} << QList<double>{2, 3} << 52.0 << QList<int>{50};
        // The peak is the 7 in the upload list: 7 * 1.3 = 9.1, rounded up to 10. With a step of 5
        // the label 10 would sit on the top edge, so only 5 remains.
        QTest::newRow("upload counts as well")
            << QList<double>{1, 2} << QList<double>{7, 1} << 10.0 << QList<int>{5};
        QTest::newRow("10 Mbps: step 10, up to 13")
            << QList<double>{10} << QList<double>{0} << 13.0 << QList<int>{10};
        // 50 / 1.3 - 0.5 is about 37.96, and 1.3 times that is about 49.35, which rounds up to 50.
        // The top thus falls exactly on a multiple of the step 25.
        QTest::newRow("label at maxY left out")
            << QList<double>{50.0 / 1.3 - 0.5} << QList<double>{0} << 50.0 << QList<int>{25};
        QTest::newRow("100 Mbps: step 100")
            << QList<double>{100} << QList<double>{0} << 130.0 << QList<int>{100};
        QTest::newRow("300 Mbps") << QList<double>{300} << QList<double>{0} << 390.0
                                  << QList<int>{100, 200, 300};
    }
    void verticalRangeAndLeftLabels() {
        QFETCH(QList<double>, download);
        QFETCH(QList<double>, upload);
        QFETCH(double, maxY);
        QFETCH(QList<int>, labels);
        const double y = Chart::maxY(download, upload);
        QCOMPARE(y, maxY);
        // The labels are made from the computed top, not the expected column, so the two functions
        // are checked chained together.
        QCOMPARE(Chart::leftLabels(y), labels);
    }

    void windowKeepsTheNewestThirty() {
        // The ramp holds 0 to 44, so dropping the oldest fifteen leaves 15 to 44.
        const auto window = Chart::window(ramp(45));
        QCOMPARE(window.size(), 30);
        QCOMPARE(window.first(), 15.0);
        QCOMPARE(window.last(), 44.0);
        // A list shorter than the window comes back as it is, without padding.
        QCOMPARE(Chart::window(ramp(3)), ramp(3));
    }

    void bottomLabels_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("xs");
        // The middle label sits at index n / 2, which for two samples is 1, the last point. Only
        // the two end labels are left.
        QTest::newRow("two samples") << 2 << QStringList{"2s", "0s"} << QList<double>{0, 1};
        QTest::newRow("three") << 3 << QStringList{"3s", "1s", "0s"} << QList<double>{0, 1, 2};
        QTest::newRow("six") << 6 << QStringList{"6s", "2s", "0s"} << QList<double>{0, 3, 5};
        // The middle and last texts count back from the newest sample: index 15 of 30 is 29 - 15 =
        // 14 s old. The first label shows the full count, 30s, rather than 29s.
        QTest::newRow("a full window") << 30 << QStringList{"30s", "14s", "0s"} << QList<double>{0, 15, 29};
    }
    void bottomLabels() {
        QFETCH(int, n);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, xs);
        QStringList gotTexts;
        QList<double> gotXs;
        for (const auto &label : Chart::bottomLabels(n)) {
            gotTexts << label.text;
            gotXs << label.x;
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotXs, xs);
        QVERIFY(Chart::bottomLabels(1).isEmpty());
    }

    void smoothingNeverLeavesTheBandOfTwoNeighbours() {
        // Steep climbs beside nearly flat runs, a level stretch and sharp reversals: the shapes on
        // which a plain spline swings past its points.
        const QList<QPointF> points{{0, 10}, {20, 80},  {40, 82}, {60, 5},
                                    {80, 5}, {100, 60}, {120, 0}, {140, 100}};
        const auto pieces = Chart::smoothCurve(points);
        QCOMPARE(pieces.size(), points.size() - 1);
        for (int i = 0; i < pieces.size(); ++i) {
            const QPointF a = points[i];
            const QPointF b = points[i + 1];
            // A piece stores no start, so it begins where the one before ended. Its end has to be
            // the next point exactly, or the curve would have gaps.
            QCOMPARE(pieces[i].end, b);
            const double low = std::min(a.y(), b.y());
            const double high = std::max(a.y(), b.y());
            // Twenty-one positions from t = 0 to t = 1, both ends included. The 1e-9 margin only
            // absorbs rounding; the x check keeps each piece between its own two points.
            for (int s = 0; s <= 20; ++s) {
                const QPointF p = bezier(a, pieces[i].control1, pieces[i].control2, b, s / 20.0);
                QVERIFY2(p.y() >= low - 1e-9 && p.y() <= high + 1e-9,
                         qPrintable(QStringLiteral("piece %1 at %2: %3").arg(i).arg(s).arg(p.y())));
                QVERIFY(p.x() >= a.x() - 1e-9 && p.x() <= b.x() + 1e-9);
            }
        }
        // A straight run stays on its line.
        const auto straight = Chart::smoothCurve({{0, 0}, {10, 10}, {20, 20}});
        const QPointF middle = bezier({0, 0}, straight[0].control1, straight[0].control2, {10, 10}, 0.5);
        // The three points lie on y = x, so the middle of the first piece must have equal
        // coordinates.
        QCOMPARE(middle.y(), middle.x());
    }

    void touchPicksTheNearestPointWithinTenPixels_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("index");
        QTest::newRow("on a point") << 100.0 << 2;
        // The points are 0, 8 and 100. A touch at 5 is within reach of two of them, 5 px from the
        // first and 3 px from the second, so the nearer one has to win over the first match.
        QTest::newRow("between two near points") << 5.0 << 1;
        QTest::newRow("exactly 10 px away") << 110.0 << 2;
        QTest::newRow("more than 10 px from all") << 111.0 << -1;
        // 12 px left of the first point gives -1; a touch outside the chart is not pulled to the
        // end point.
        QTest::newRow("before the first") << -12.0 << -1;
    }
    void touchPicksTheNearestPointWithinTenPixels() {
        QFETCH(double, x);
        QFETCH(int, index);
        QCOMPARE(Chart::nearestIndex({0, 8, 100}, x), index);
    }

    void formatValue_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "--";
        QTest::newRow("0.04") << 0.04 << "--";
        // The smallest value shown as a number. Anything lower would round to 0.0, so it gets the
        // dashes instead.
        QTest::newRow("0.05") << 0.05 << "0.1";
        QTest::newRow("12.34") << 12.34 << "12.3";
        QTest::newRow("99.94") << 99.94 << "99.9";
        // The number of decimals is chosen from the value before rounding: 99.96 is below 100 and
        // keeps one decimal, though it rounds up to 100.0. From 100 on there is none.
        QTest::newRow("99.96 keeps its decimal") << 99.96 << "100.0";
        QTest::newRow("100") << 100.0 << "100";
        QTest::newRow("100.4") << 100.4 << "100";
        QTest::newRow("negative") << -3.0 << "--";
        // NaN makes every ordering comparison false, so a plain "less than the limit" test would
        // let it through to the number format.
        QTest::newRow("not a number") << std::nan("") << "--";
    }
    void formatValue() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Chart::formatValue(value), text);
    }

    void tweenIgnoresSmallStepsAndFollowsTheLatestInput() {
        SpeedTween tween(10.0);
        // A change of 0.04 is refused and starts no run, so the time that passes next moves
        // nothing.
        QVERIFY(!tween.setInput(10.04));
        tween.advance(400ms);
        QCOMPARE(tween.shown(), 10.0);
        QCOMPARE(Chart::formatValue(tween.shown()), QStringLiteral("10.0"));

        QVERIFY(tween.setInput(12.0));
        QCOMPARE(tween.shown(), 10.0);
        tween.advance(200ms);
        // After 200 ms more than half of the way from 10 to 12 is covered, so the run is not
        // linear over 400 ms: it starts fast and slows down.
        QVERIFY(tween.shown() > 11.0 && tween.shown() < 12.0);
        // A new target during the run: followed from where the run started, ending on it.
        QVERIFY(tween.setInput(14.0));
        // Read after the new target is set, so the next check compares with the value the second
        // run begins from.
        const double from = tween.shown();
        tween.advance(100ms);
        QVERIFY(tween.shown() > from);
        tween.advance(300ms);
        // 100 + 300 ms after the second input the figure rests on 14, and the run reports itself
        // as over.
        QCOMPARE(tween.shown(), 14.0);
        QVERIFY(!tween.running());
    }
};

QTEST_GUILESS_MAIN(TstSpeedChartModel)
#include "tst_speed_chart_model.moc"
