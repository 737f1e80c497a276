// How a server row draws latency, load and protocols, and which decoration it wears.

#include "features/servers/utils/server_tile_style.h"

#include <QTest>

#include <optional>

using Style = ServerTileStyle;

// The style turns plain values into drawing values without any model, so the tests are tables of
// input and expected output. The rows sit on both sides of each limit, and an invalid colour means
// that the caller's neutral colour applies.
class TestServerTileStyle : public QObject {
    Q_OBJECT
private slots:
    // Bars and colour change at different points: 49 to 50 loses a bar and turns orange, while 99
    // to 100 loses a bar and stays orange.
    void latencyBarsColourAndText_data() {
        QTest::addColumn<QVariant>("ping");
        QTest::addColumn<int>("bars");
        QTest::addColumn<QColor>("colour"); // invalid: the neutral text colour
        QTest::addColumn<QString>("text");
        const QColor green(0xFF00E676), orange(0xFFFF9800);
        QTest::newRow("0") << QVariant(0) << 3 << green << "0ms";
        QTest::newRow("49") << QVariant(49) << 3 << green << "49ms";
        QTest::newRow("50") << QVariant(50) << 2 << orange << "50ms";
        QTest::newRow("99") << QVariant(99) << 2 << orange << "99ms";
        QTest::newRow("100") << QVariant(100) << 1 << orange << "100ms";
        QTest::newRow("2500") << QVariant(2500) << 1 << orange << "2500ms";
        // An invalid QVariant means no measurement and lights no bar, unlike a measured 0, which
        // lights all three.
        QTest::newRow("not measured") << QVariant() << 0 << QColor() << "--";
    }
    void latencyBarsColourAndText() {
        QFETCH(QVariant, ping);
        QFETCH(int, bars);
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        Style style;
        QCOMPARE(style.litBars(ping), bars);
        QCOMPARE(style.pingText(ping), text);
        const QVariant c = style.pingColor(ping);
        QCOMPARE(c.isValid(), colour.isValid());
        // The colour is read only when there is one; converting an invalid QVariant would just
        // give a default QColor.
        if (colour.isValid())
            QCOMPARE(c.value<QColor>(), colour);
    }

    // The text drops the fraction instead of rounding, so 49.99 reads 49% and agrees with its
    // green colour; 50% would belong to the next band.
    void loadColourFillAndText_data() {
        QTest::addColumn<double>("load");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("fill");
        QTest::addColumn<QString>("text");
        const QColor green(0xFF00E676), light(0xFFFFB74D), orange(0xFFFF9800);
        QTest::newRow("0") << 0.0 << green << 0.0 << "0%";
        QTest::newRow("49.99") << 49.99 << green << 0.4999 << "49%";
        QTest::newRow("50") << 50.0 << light << 0.5 << "50%";
        QTest::newRow("63.9") << 63.9 << light << 0.639 << "63%";
        QTest::newRow("79.99") << 79.99 << light << 0.7999 << "79%";
        QTest::newRow("80") << 80.0 << orange << 0.8 << "80%";
        // Only the bar is capped: a load of 120 fills it to 1.0, while the text still tells the
        // real figure.
        QTest::newRow("120 fills the bar") << 120.0 << orange << 1.0 << "120%";
    }
    void loadColourFillAndText() {
        QFETCH(double, load);
        QFETCH(QColor, colour);
        QFETCH(double, fill);
        QFETCH(QString, text);
        QCOMPARE(Style::loadColorOf(load), colour);
        // QCOMPARE allows doubles a tiny relative difference, so 63.9 / 100 need not match 0.639
        // to the last bit.
        QCOMPARE(Style::loadFractionOf(load), fill);
        QCOMPARE(Style::loadTextOf(load), text);
    }

    // Names match in any letter case. Known protocols have a fixed label and colour; an unknown
    // one, such as trojan, gets its own name in capitals and no colour.
    void protocolChips_data() {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("vless") << "vless"
                               << "VLESS" << QColor(0xFF3B82F6);
        QTest::newRow("VLESS") << "VLESS"
                               << "VLESS" << QColor(0xFF3B82F6);
        QTest::newRow("hysteria2") << "Hysteria2"
                                   << "H2" << QColor(0xFF10B981);
        QTest::newRow("cdn") << "cdn"
                             << "CDN" << QColor(0xFFF59E0B);
        QTest::newRow("wireguard") << "WireGuard"
                                   << "WG" << QColor(0xFFEF4444);
        QTest::newRow("unknown is neutral") << "trojan"
                                            << "TROJAN" << QColor();
    }
    void protocolChips() {
        QFETCH(QString, protocol);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        const Style::Chip chip = Style::chipOf(protocol);
        QCOMPARE(chip.label, label);
        QCOMPARE(chip.color, colour);
        // The colour getter on an instance must agree with the static chipOf() on whether the
        // protocol has a colour.
        QCOMPARE(Style().chipColor(protocol).isValid(), colour.isValid());
    }

    // All four combinations are covered: a row wears one decoration, and the favourite look
    // appears only when the row is not selected.
    void selectedWinsOverFavourite() {
        QCOMPARE(Style::decorationOf(true, true), Style::Decoration::Selected);
        QCOMPARE(Style::decorationOf(true, false), Style::Decoration::Selected);
        QCOMPARE(Style::decorationOf(false, true), Style::Decoration::Favorite);
        QCOMPARE(Style::decorationOf(false, false), Style::Decoration::Plain);
    }
};

// QColor is a plain value type that needs no GUI application, so the guiless main is enough.
QTEST_GUILESS_MAIN(TestServerTileStyle)
#include "tst_server_tile_style.moc"
