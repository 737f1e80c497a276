// The QR code item: symbol size from the text, finder patterns where a reader looks for them, and
// the drawing (quiet margin, dark modules meeting without gaps, nothing for an empty text).

#include "shared/widgets/qr_code_item.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

const QRgb kDark = qRgb(0x24, 0x24, 0x36);

QImage draw(QrCodeItem &item) {
    QImage image(int(item.width()), int(item.height()), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

} // namespace

class TstQrCodeItem : public QObject {
    Q_OBJECT

private slots:
    void symbolGrowsWithTheText_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("modules");
        // Level L in byte mode: version 1 holds 17 bytes, version 2 holds 32.
        QTest::newRow("17 bytes: version 1") << 17 << 21;
        QTest::newRow("18 bytes: version 2") << 18 << 25;
        QTest::newRow("an enrolment address") << 96 << 37;
    }
    void symbolGrowsWithTheText() {
        QFETCH(int, length);
        QFETCH(int, modules);
        QrCodeItem item;
        item.setText(QString(length, QLatin1Char('a')));
        QCOMPARE(item.moduleCount(), modules);
        // The three finder patterns: a dark 7x7 ring with a dark 3x3 centre.
        for (auto [x0, y0] : {std::pair{0, 0}, std::pair{modules - 7, 0}, std::pair{0, modules - 7}}) {
            QVERIFY(item.isDark(x0, y0) && item.isDark(x0 + 6, y0 + 6) && item.isDark(x0 + 3, y0 + 3));
            QVERIFY(!item.isDark(x0 + 1, y0 + 1));
        }
    }

    void drawsInsideAQuietMarginWithoutGaps() {
        QrCodeItem item;
        item.setWidth(220);
        item.setHeight(220);
        item.setText(QStringLiteral(
            "otpauth://totp/Qorvane:demo%40qorvane.test?secret=JBSWY3DPEHPK3PXP&issuer=Qorvane"));
        const QImage image = draw(item);
        const int n = item.moduleCount();
        const double module = 200.0 / n;
        // The margin is white all round.
        for (int i = 0; i < 220; ++i) {
            QCOMPARE(image.pixel(i, 5), qRgb(255, 255, 255));
            QCOMPARE(image.pixel(5, i), qRgb(255, 255, 255));
            QCOMPARE(image.pixel(i, 214), qRgb(255, 255, 255));
        }
        // The finder's outer ring is one dark run: no light pixel between its seven modules.
        const int top = 10 + int(module / 2);
        for (int x = 10; x < int(10 + 7 * module) - 1; ++x)
            QCOMPARE(image.pixel(x, top), kDark);
        // Inside the ring, its light band.
        QCOMPARE(image.pixel(int(10 + 1.5 * module), int(10 + 1.5 * module)), qRgb(255, 255, 255));
        // The drawing ends at the margin.
        QCOMPARE(image.pixel(int(10 + n * module) + 1, top), qRgb(255, 255, 255));
    }

    void anEmptyTextDrawsAPlainCard() {
        QrCodeItem item;
        item.setWidth(40);
        item.setHeight(40);
        item.setText(QString());
        QCOMPARE(item.moduleCount(), 0);
        const QImage image = draw(item);
        QCOMPARE(image.pixel(20, 20), qRgb(255, 255, 255));
    }
};

QTEST_MAIN(TstQrCodeItem)
#include "tst_qr_code_item.moc"
