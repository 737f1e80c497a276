// The shared frame grid: beats of one interval, or of a multiple of it, land on the same
// milliseconds, so the parts they step share a rendered frame.

#include "features/home/utils/connect_button_clocks.h"
#include "features/home/widgets/frame_beat.h"
#include "features/home/widgets/speed_chart.h"
#include "features/home/widgets/speed_figure.h"

#include <QtTest>

class TstFrameBeat : public QObject {
    Q_OBJECT

private slots:
    void nextShotLandsOnTheGrid_data() {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<int>("interval");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<qint64>("next");
        QTest::newRow("started between points") << qint64(1000) << 66 << qint64(0) << qint64(1056);
        QTest::newRow("fired on time") << qint64(1056) << 66 << qint64(1056) << qint64(1122);
        QTest::newRow("fired late") << qint64(1060) << 66 << qint64(1056) << qint64(1122);
        QTest::newRow("fired a millisecond early") << qint64(1055) << 66 << qint64(1056) << qint64(1122);
        QTest::newRow("missed whole points") << qint64(1300) << 66 << qint64(1056) << qint64(1320);
        QTest::newRow("started on a point") << qint64(1320) << 132 << qint64(0) << qint64(1452);
    }
    void nextShotLandsOnTheGrid() {
        QFETCH(qint64, now);
        QFETCH(int, interval);
        QFETCH(qint64, previous);
        QFETCH(qint64, next);
        QCOMPARE(FrameBeat::nextShot(now, interval, previous), next);
    }

    // Whenever each was started, every shot of a 132 ms beat falls on a shot of a 66 ms one.
    void aMultipleIntervalFallsOnTheShorterOnesShots() {
        for (qint64 startFast : {0, 17, 65}) {
            for (qint64 startSlow : {3, 40, 131}) {
                QSet<qint64> fast;
                for (qint64 t = 0, now = startFast; fast.size() < 40; now = t)
                    fast.insert(t = FrameBeat::nextShot(now, 66, t));
                for (qint64 t = 0, now = startSlow; t < *std::max_element(fast.begin(), fast.end()) - 132;
                     now = t) {
                    t = FrameBeat::nextShot(now, 132, t);
                    QVERIFY2(fast.contains(t), qPrintable(QString::number(t)));
                }
            }
        }
    }

    // The statistics card steps on frames the connected button draws anyway.
    void theCardStepsOnTheButtonsFrames() {
        const int calm = int(ConnectButtonClocks::kCalmFrame.count());
        QCOMPARE(SpeedChart::kFrameInterval % calm, 0);
        QCOMPARE(SpeedFigure::kFrameInterval % calm, 0);
    }
};

QTEST_GUILESS_MAIN(TstFrameBeat)
#include "tst_frame_beat.moc"
