/*
 * Checks how a server load in percent becomes a bar colour, a filled fraction and a Spanish label.
 * One table feeds one test function, with rows on both sides of the bounds 40 and 70.
 */
#include "features/servers/widgets/server_load.h"

#include <QTest>

#include <limits>

class TestServerLoad : public QObject {
    Q_OBJECT
private slots:
    void levelColourFillAndLabel_data() {
        QTest::addColumn<double>("load");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<double>("fill");
        QTest::addColumn<QString>("label");
        // The label drops the decimals instead of rounding: 39.9 reads 39%, which agrees with its
        // green band, where 40% would not.
        QTest::newRow("39.9 green") << 39.9 << QRgb(0xFF00D99E) << 0.399 << "Carga baja (39%)";
        QTest::newRow("40 amber") << 40.0 << QRgb(0xFFFFA502) << 0.4 << "Carga media (40%)";
        QTest::newRow("55.7 amber") << 55.7 << QRgb(0xFFFFA502) << 0.557 << "Carga media (55%)";
        QTest::newRow("69.99 amber") << 69.99 << QRgb(0xFFFFA502) << 0.6999 << "Carga media (69%)";
        QTest::newRow("70 orange") << 70.0 << QRgb(0xFFFF9800) << 0.7 << "Carga alta (70%)";
        QTest::newRow("150 full orange") << 150.0 << QRgb(0xFFFF9800) << 1.0 << "Carga alta (150%)";
        QTest::newRow("negative empty green") << -5.5 << QRgb(0xFF00D99E) << 0.0 << "Carga baja (-5%)";
        // NaN compares false with any bound, so the last band's colour is expected, with an empty
        // bar and a zero in the label.
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << QRgb(0xFFFF9800) << 0.0 << "Carga alta (0%)";
    }
    void levelColourFillAndLabel() {
        QFETCH(double, load);
        QFETCH(QRgb, colour);
        QFETCH(double, fill);
        QFETCH(QString, label);
        QCOMPARE(ServerLoad::colorOf(load).rgba(), colour);
        QCOMPARE(ServerLoad::fractionOf(load), fill);
        QCOMPARE(ServerLoad::labelOf(load), label);
    }
};

QTEST_GUILESS_MAIN(TestServerLoad)
#include "tst_server_load.moc"
