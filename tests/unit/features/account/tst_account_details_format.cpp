// The referral and subscription pages' rules: completed referrals and their days, the referral
// link, the plan's day count, badge, date and usage line.

#include "core/async/manual_clock.h"
#include "features/account/utils/account_details_format.h"

#include <QtTest>

namespace {

// Passes an address and a clock through to the formatter, so a test picks both; the rules that
// need neither are called as statics on the base class.
class Details : public AccountDetailsFormat {
public:
    Details(const QUrl &base, Clock &clock) : AccountDetailsFormat(base, clock) {}
};

constexpr double kGiB = 1073741824.0;

} // namespace

class TstAccountDetailsFormat : public QObject {
    Q_OBJECT

private slots:
    // A completed referral is worth 30 days. In the first row "completed" and "Completed" count
    // and "pending" does not, giving 60; in the second, "completed " fails on its trailing space
    // and only "COMPLETED" counts, giving 30.
    void oneRuleForCompleted_data() {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("days");
        QTest::newRow("any letter case") << QStringList{"completed", "Completed", "pending"} << 60;
        QTest::newRow("others earn nothing") << QStringList{"expired", "completed ", "COMPLETED"} << 30;
        QTest::newRow("none") << QStringList{} << 0;
    }
    void oneRuleForCompleted() {
        QFETCH(QStringList, statuses);
        QFETCH(int, days);
        QCOMPARE(AccountDetailsFormat::daysEarned(statuses), days);
        QVariantList maps;
        for (const QString &s : statuses)
            maps << QVariantMap{{"status", s}};
        // The overload for maps reads the "status" entry and must reach the same sum as the plain
        // list.
        QCOMPARE(AccountDetailsFormat::daysEarned(maps), days);
        // The badge follows the same rule as the reward.
        for (const QString &s : statuses)
            QCOMPARE(AccountDetailsFormat::isCompleted(s), s.compare("completed", Qt::CaseInsensitive) == 0);
    }

    // A base with a trailing slash and one without must both give a single slash before "ref"; an
    // empty code leaves the link ending in "/ref/".
    void referralLinkEndsInTheCode() {
        ManualClock clock;
        Details withSlash(QUrl("https://api.qorvane.test/"), clock);
        QCOMPARE(withSlash.referralLink("QORDEMO24"),
                 QStringLiteral("https://api.qorvane.test/ref/QORDEMO24"));
        Details plain(QUrl("http://127.0.0.1:4312"), clock);
        QCOMPARE(plain.referralLink(QString()), QStringLiteral("http://127.0.0.1:4312/ref/"));
    }

    void subscriptionDays_data() {
        QTest::addColumn<qint64>("secondsAhead");
        QTest::addColumn<int>("days");
        QTest::addColumn<QColor>("colour");
        const QColor red(0xFF4444), green(0x00E676);
        // 300 years make 109500 days, which the cap cuts to 99999, while 30000 days pass
        // unchanged. The seconds need 64 bits: 30000 * 86400 is 2592000000, more than a signed
        // 32-bit int holds.
        QTest::newRow("300 years") << qint64(300) * 365 * 86400 << 99999 << green;
        QTest::newRow("30000 days") << qint64(30000) * 86400 << 30000 << green;
        QTest::newRow("8 days") << qint64(8) * 86400 << 8 << green;
        // A started day does not count, so 7 days 23 h gives 7, which is already red where 8 is
        // still green. A past expiry gives 0, not -3.
        QTest::newRow("7 days 23 h") << qint64(7) * 86400 + 23 * 3600 << 7 << red;
        QTest::newRow("past") << qint64(-86400 * 3) << 0 << red;
    }
    void subscriptionDays() {
        QFETCH(qint64, secondsAhead);
        QFETCH(int, days);
        QFETCH(QColor, colour);
        // The manual clock stands still between making the expiry and counting the days; on a
        // running clock, "8 days" could already have dropped to 7.
        ManualClock clock;
        Details details(QUrl(), clock);
        const QDateTime expiry = clock.wallNow().addSecs(secondsAhead);
        QCOMPARE(details.subscriptionDaysFromNow(expiry), days);
        QCOMPARE(AccountDetailsFormat::daysColor(days), colour);
        // "Activo" only while the expiry lies ahead.
        QCOMPARE(details.isActive(expiry), secondsAhead > 0);
    }

    // A null date must be caught before any day arithmetic: it counts as expired, with 0 days.
    void noExpiryIsNotActive() {
        ManualClock clock;
        Details details(QUrl(), clock);
        QVERIFY(!details.isActive(QDateTime()));
        QCOMPARE(details.subscriptionDaysFromNow(QDateTime()), 0);
    }

    void expiryDateHasEnglishMonths() {
        QCOMPARE(AccountDetailsFormat::expiryDate(QDateTime(QDate(2025, 3, 7), QTime(10, 0))),
                 QStringLiteral("07 Mar 2025"));
    }

    // The limit of 9000 GiB itself already counts as unlimited, and the line then leaves the limit
    // out.
    void usageLine_data() {
        QTest::addColumn<double>("limitGb");
        QTest::addColumn<bool>("unlimited");
        QTest::addColumn<QString>("line");
        QTest::newRow("10000 GiB") << 10000.0 << true << "37.5 GB";
        QTest::newRow("9000 GiB") << 9000.0 << true << "37.5 GB";
        QTest::newRow("8999 GiB") << 8999.0 << false << "37.5 / 8999 GB";
        QTest::newRow("100 GiB") << 100.0 << false << "37.5 / 100 GB";
    }
    void usageLine() {
        QFETCH(double, limitGb);
        QFETCH(bool, unlimited);
        QFETCH(QString, line);
        QCOMPARE(AccountDetailsFormat::isUnlimited(limitGb * kGiB), unlimited);
        QCOMPARE(AccountDetailsFormat::usageLine(37.5 * kGiB, limitGb * kGiB), line);
    }

    // Spanish is checked only as far as the month, so the rest of that text is left open.
    void referralDateFollowsTheLanguage() {
        const QDateTime t(QDate(2025, 3, 7), QTime(10, 0));
        QCOMPARE(AccountDetailsFormat::referralDate(t, "en"), QStringLiteral("7 Mar 2025"));
        QVERIFY(AccountDetailsFormat::referralDate(t, "es").startsWith(QStringLiteral("7 mar")));
    }
};

QTEST_GUILESS_MAIN(TstAccountDetailsFormat)
#include "tst_account_details_format.moc"
