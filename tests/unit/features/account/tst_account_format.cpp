// The account tab's rules for writing and colouring its figures.

#include "features/account/utils/account_format.h"

#include <QtTest>

#include <ctime>

// Qt Test runs a slot once for each row that its "_data" twin adds, so a failing row is reported
// by its own name and the other rows still run.
class TstAccountFormat : public QObject {
    Q_OBJECT

private slots:
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blank") << "   "
                               << "?";
        QTest::newRow("one word") << "ana"
                                  << "A";
        // Runs of spaces and tabs count as one separator, and only the first two words give a
        // letter: "MJ", not "MJP".
        QTest::newRow("three words") << "  maría  josé\tpérez "
                                     << "MJ";
        // This letter takes two UTF-16 units, so taking the first QChar would leave half a
        // surrogate pair.
        QTest::newRow("a letter outside the BMP stays whole") << "𝒜da lovelace"
                                                              << "𝒜L";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(AccountFormat::initials(name), initials);
    }

    void loyaltyLevelIgnoresCase_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("start");
        QTest::newRow("GOLD") << "GOLD"
                              << "star" << QColor::fromRgba(0xFFD4A017);
        QTest::newRow("Silver") << "Silver"
                                << "star_half" << QColor::fromRgba(0xFF8A8A9A);
        QTest::newRow("platinum") << "platinum"
                                  << "diamond" << QColor::fromRgba(0xFF5B6680);
        QTest::newRow("centurion") << "Centurion"
                                   << "auto_awesome" << QColor::fromRgba(0xFF6366F1);
        QTest::newRow("Bronze") << "Bronze"
                                << "shield" << QColor::fromRgba(0xFFCD7F32);
        // An empty or unknown level falls back to the look of Bronze instead of failing.
        QTest::newRow("empty") << ""
                               << "shield" << QColor::fromRgba(0xFFCD7F32);
        QTest::newRow("unknown") << "diamante"
                                 << "shield" << QColor::fromRgba(0xFFCD7F32);
    }
    void loyaltyLevelIgnoresCase() {
        QFETCH(QString, level);
        QFETCH(QString, icon);
        QFETCH(QColor, start);
        QCOMPARE(AccountFormat::loyaltyIcon(level), icon);
        // Only the gradient's first colour is compared. value(0) on an empty list gives a default
        // value, so a missing gradient fails the comparison instead of asserting.
        QCOMPARE(AccountFormat::loyaltyGradient(level).value(0).value<QColor>(), start);
    }

    // The colour follows the raw fraction and not the rounded text: 0.6999 reads "70%" but stays
    // green, and 0.8999 reads "90%" but stays orange. The bounds 0.7 and 0.9 belong to the higher
    // band. 0.125 is 12.5 percent and rounds up to 13.
    void thresholds_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("percent");
        QTest::newRow("0.6999") << 0.6999 << AccountFormat::kGreen << "70%";
        QTest::newRow("0.7") << 0.7 << AccountFormat::kOrange << "70%";
        QTest::newRow("0.8999") << 0.8999 << AccountFormat::kOrange << "90%";
        QTest::newRow("0.9") << 0.9 << AccountFormat::kRed << "90%";
        QTest::newRow("0.125") << 0.125 << AccountFormat::kGreen << "13%";
        QTest::newRow("0") << 0.0 << AccountFormat::kGreen << "0%";
        QTest::newRow("1") << 1.0 << AccountFormat::kRed << "100%";
    }
    void thresholds() {
        QFETCH(double, fraction);
        QFETCH(QColor, colour);
        QFETCH(QString, percent);
        QCOMPARE(AccountFormat::trafficColor(fraction), colour);
        QCOMPARE(AccountFormat::percentText(fraction), percent);
    }

    // Seven days is the last value that counts as few, and the chip colour must change at the same
    // point as the flag.
    void daysLeft() {
        QVERIFY(AccountFormat::fewDaysLeft(7));
        QVERIFY(!AccountFormat::fewDaysLeft(8));
        QVERIFY(AccountFormat::fewDaysLeft(0));
        QCOMPARE(AccountFormat::daysChipColor(7), AccountFormat::kOrange);
        QCOMPARE(AccountFormat::daysChipColor(8), AccountFormat::kGreen);
    }

    // Small values keep one decimal, even a zero, while 150.4 loses its decimals; 99.94 rounds
    // down to 99.9 and so stays in the short form.
    void gigabytes_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("99.94") << 99.94 << "99.9";
        QTest::newRow("150.4") << 150.4 << "150";
        QTest::newRow("5") << 5.0 << "5.0";
        QTest::newRow("0") << 0.0 << "0.0";
    }
    void gigabytes() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(AccountFormat::formatGb(value), text);
    }

    // trafficText takes both figures in bytes, whereas formatGb expects gigabytes, so a byte count
    // has to go through gigabytes() first.
    void trafficAndCountTexts() {
        QCOMPARE(
            AccountFormat::trafficText(37.5 * AccountFormat::kBytesPerGb, 100 * AccountFormat::kBytesPerGb),
            QStringLiteral("37.5 / 100 GB"));
        QCOMPARE(AccountFormat::formatGb(AccountFormat::gigabytes(5 * AccountFormat::kBytesPerGb)) + " GB",
                 QStringLiteral("5.0 GB"));
        QCOMPARE(AccountFormat::referralCountText(3), QStringLiteral("3 referidos"));
    }

    void expiryIsTheLocalDate() {
        const QDateTime local(QDate(2025, 3, 7), QTime(10, 30));
        QCOMPARE(AccountFormat::expiryText(local), QStringLiteral("Expira: 07/03/2025"));
        // The backend's UTC evening is already the next morning in New Zealand.
        const QByteArray oldZone = qgetenv("TZ");
        // The local zone is global to the process, so it is saved first and put back below; tzset
        // makes the C library read the changed variable.
        qputenv("TZ", "Pacific/Auckland");
        tzset();
        // Auckland is 13 hours ahead of UTC in early March, so 23:30 on the 7th is 12:30 on the
        // 8th there.
        const QString shown = AccountFormat::expiryText(QDateTime(QDate(2025, 3, 7), QTime(23, 30), Qt::UTC));
        if (oldZone.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldZone);
        tzset();
        // Compared only after the zone is restored: a failing QCOMPARE returns from the slot at
        // once and would leave later tests running in the Auckland zone.
        QCOMPARE(shown, QStringLiteral("Expira: 08/03/2025"));
    }
};

QTEST_GUILESS_MAIN(TstAccountFormat)
#include "tst_account_format.moc"
