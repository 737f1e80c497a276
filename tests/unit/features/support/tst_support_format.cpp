// How the support screens tell times (ticket cards, messages, the thread's header) and check the
// new-ticket form. Times are local, as the ticket reader hands them over.

#include "core/l10n/app_strings.h"
#include "features/support/utils/support_format.h"

#include <QtTest>

// Qt Test runs a slot once per row of the _data function that shares its name, so a new case is a
// new row. The current time is passed in rather than read from the clock, which keeps the expected
// texts the same on whatever day the tests run.
class TstSupportFormat : public QObject {
    Q_OBJECT

    // 20 March 2025, 12:00 local: no change of clocks in the week before it, in either hemisphere.
    const QDateTime m_now{QDate(2025, 3, 20), QTime(12, 0), Qt::LocalTime};

private slots:
    // Ages are seconds before m_now. Several rows sit just below a change of unit, where rounding
    // up would give a different text.
    void cardTimes_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        // A negative age puts the ticket one hour after m_now; it must read as now, not as a
        // negative count.
        QTest::newRow("future") << qint64(-3600) << "es"
                                << "Ahora";
        QTest::newRow("59 s") << qint64(59) << "es"
                              << "Ahora";
        QTest::newRow("59 min") << qint64(59 * 60) << "es"
                                << "Hace 59m";
        QTest::newRow("61 min") << qint64(61 * 60) << "es"
                                << "Hace 1h";
        // 86340 seconds is one minute short of a day. Whole hours are cut off, not rounded, so the
        // text stays at 23.
        QTest::newRow("23 h 59") << qint64(24 * 3600 - 60) << "en"
                                 << "23h ago";
        QTest::newRow("6 d 23 h") << qint64(6 * 86400 + 23 * 3600) << "es"
                                  << "Hace 6d";
        // Seven days is where the day count gives way to a date: 20 March less 7 is 13 March. The
        // month is English even though the language asked for is Spanish.
        QTest::newRow("7 d on 13 March") << qint64(7 * 86400) << "es"
                                         << "Mar 13";
        // 365 days back from 20 March 2025 is 20 March 2024, and the text carries no year.
        QTest::newRow("a year") << qint64(365 * 86400) << "en"
                                << "Mar 20";
    }
    void cardTimes() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(SupportFormat::listDate(m_now.addSecs(-secondsAgo), m_now, language), text);
    }

    void messageTimes_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const QDateTime now = m_now;
        // Noon less 3 h 1 min is 08:59, and the hour keeps its leading zero.
        QTest::newRow("same day") << now.addSecs(-3 * 3600 - 60) << now << "08:59";
        // Noon on the 20th less 26 h is 10:00 on the 19th, with one full day elapsed. The next row
        // has two full days elapsed and gets a date instead.
        QTest::newRow("26 h") << now.addSecs(-26 * 3600) << now << "Yesterday 10:00";
        QTest::newRow("49 h") << now.addSecs(-49 * 3600) << now << "Mar 18 11:00";
        // Counted from the elapsed time, not the calendar: 23:50 yesterday read at 08:00.
        QTest::newRow("last night") << QDateTime(QDate(2025, 3, 9), QTime(23, 50), Qt::LocalTime)
                                    << QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::LocalTime) << "23:50";
        // A time ahead of now takes the plain clock form, with no day in front.
        QTest::newRow("future") << now.addSecs(3600) << now << "13:00";
    }
    void messageTimes() {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(SupportFormat::messageTime(time, now), text);
    }

    // The day of the month has no leading zero, while hour and minute have two digits each.
    void createdLine() {
        QCOMPARE(SupportFormat::createdLine(QDateTime(QDate(2025, 3, 5), QTime(9, 7), Qt::LocalTime)),
                 QStringLiteral("Created Mar 5, 2025 at 09:07"));
        QCOMPARE(SupportFormat::createdLine(QDateTime(QDate(2024, 12, 31), QTime(23, 59), Qt::LocalTime)),
                 QStringLiteral("Created Dec 31, 2024 at 23:59"));
    }

    void formChecks_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("subjectKey");
        QTest::addColumn<QString>("messageKey");
        QTest::newRow("empty") << ""
                               << ""
                               << "subjectRequired"
                               << "messageRequired";
        QTest::newRow("blank") << "  \t"
                               << " \n \n "
                               << "subjectRequired"
                               << "messageRequired";
        // Length counts after trimming: the subject is eight characters as typed but four without
        // its spaces, and the message is nine. With the next row, this puts the minimums at 5 and
        // 10.
        QTest::newRow("short") << "  Hola  "
                               << "123456789"
                               << "subjectMinLength"
                               << "messageMinLength";
        QTest::newRow("just long enough") << " Hola! "
                                          << "\n1234567890\n"
                                          << ""
                                          << "";
    }
    void formChecks() {
        QFETCH(QString, subject);
        QFETCH(QString, message);
        QFETCH(QString, subjectKey);
        QFETCH(QString, messageKey);
        // An empty key means the field has no problem.
        QCOMPARE(SupportFormat::subjectProblem(subject), subjectKey);
        QCOMPARE(SupportFormat::messageProblem(message), messageKey);
        // Every key has a text of its own.
        for (const QString &key : {subjectKey, messageKey})
            if (!key.isEmpty())
                QVERIFY(AppStrings::get(key, QStringLiteral("en")) != key);
    }
};

QTEST_GUILESS_MAIN(TstSupportFormat)
#include "tst_support_format.moc"
