/*
 * Checks when the app may ask for a rating and what the rating sheet does with the answer. The
 * first class writes preferences into a store in a temporary directory and compares the decision
 * against a fixed time. The second drives the sheet's controller on a manual clock and records
 * haptics, opened links and signals, because a submit takes effect after a pause of 400 ms. The
 * two classes share no state; main runs them one after the other and joins their results in one
 * exit status.
 */
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/home/providers/rating_prompt.h"
#include "features/home/providers/rating_sheet_controller.h"
#include "shared/services/link_opener.h"
#include "support/recording_haptics.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// A fixed "now" makes the ages exact, so the seven-day limit can be tested to the hour whatever
// the date of the run.
const QDateTime kNow(QDate(2026, 3, 20), QTime(12, 0));
const QUrl kStore(QStringLiteral("https://qorvane.test/download"));
} // namespace

class TestRatingPrompt : public QObject {
    Q_OBJECT

private slots:
    // A row expects true just when no prompt was shown before, at least 5 connections are counted
    // and the first launch lies at least 7 x 24 hours back. The other rows each break one of these
    // conditions.
    void shouldShow_data() {
        QTest::addColumn<bool>("prompted");
        QTest::addColumn<int>("connections");     // -1: absent
        QTest::addColumn<QString>("firstLaunch"); // "-": absent
        QTest::addColumn<bool>("expected");

        // Keeps the milliseconds in the stored text, so a launch exactly seven days ago is not
        // shifted across the limit by rounding.
        const auto ago = [](qint64 ms) { return kNow.addMSecs(-ms).toString(Qt::ISODateWithMs); };
        // The 64-bit type matters: 30 days are 2,592,000,000 ms, more than a 32-bit int can hold.
        const qint64 day = 24 * 3600 * 1000LL;
        QTest::newRow("5 connections at exactly 7 x 24 h") << false << 5 << ago(7 * day) << true;
        QTest::newRow("5 connections at 6 d 23 h") << false << 5 << ago(7 * day - 3600 * 1000) << false;
        QTest::newRow("4 connections at 30 days") << false << 4 << ago(30 * day) << false;
        QTest::newRow("no count at 30 days") << false << -1 << ago(30 * day) << false;
        QTest::newRow("already prompted") << true << 50 << ago(30 * day) << false;
        QTest::newRow("first launch unreadable") << false << 9 << "last tuesday" << false;
        QTest::newRow("first launch absent") << false << 9 << "-" << false;
        QTest::newRow("first launch in the future")
            << false << 9 << kNow.addDays(3).toString(Qt::ISODateWithMs) << false;
    }
    void shouldShow() {
        QFETCH(bool, prompted);
        QFETCH(int, connections);
        QFETCH(QString, firstLaunch);
        QFETCH(bool, expected);

        // Every row gets a new directory, so no preference carries over. It is declared before the
        // store and therefore outlives it.
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("p.json")));
        // Values are written just for the rows that have them. An absent count or date is thus
        // truly missing from the store, not stored as -1 or "-".
        if (prompted)
            runTask(prefs->set(Prefs::ratingPrompted, true));
        if (connections >= 0)
            runTask(prefs->set(Prefs::successfulConnections, connections));
        if (firstLaunch != QLatin1String("-"))
            runTask(prefs->set(Prefs::firstLaunchDate, firstLaunch));
        QCOMPARE(RatingPrompt::shouldShow(*prefs, kNow), expected);
    }

    // Each increment runs to its end before the next begins, since both change the same stored
    // count. With nothing stored, the first must count from zero, which gives 2 after two calls.
    void countingStartsFromNothing() {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("p.json")));
        QVERIFY(runTask(RatingPrompt::incrementConnectionCount(*prefs)));
        QVERIFY(runTask(RatingPrompt::incrementConnectionCount(*prefs)));
        QCOMPARE(prefs->get(Prefs::successfulConnections), 2);
        QVERIFY(runTask(RatingPrompt::markAsShown(*prefs)));
        QVERIFY(prefs->get(Prefs::ratingPrompted));
    }
};

// The sheet: stars, one submit, then support form or store page.
class TestRatingSheet : public QObject {
    Q_OBJECT

    struct Sheet {
        // The order of these members is part of the setup: the link handler writes to opened and
        // reads desktopTakes, and the controller is built from the clock, the haptics and the
        // links, so those come first.
        ManualClock clock;
        RecordingHaptics haptics;
        QList<QUrl> opened;
        // The answer the link handler gives back; false plays a desktop that could not open the
        // page.
        bool desktopTakes = true;
        LinkOpener links{[this](const QUrl &url) {
            opened << url;
            return desktopTakes;
        }};
        RatingSheetController sheet{clock, haptics, links, kStore};
        QSignalSpy closes{&sheet, &RatingSheetController::closeRequested};
        QSignalSpy feedback{&sheet, &RatingSheetController::feedbackRequested};
    };

private slots:
    void lowRatingGoesToSupportAfterThePause() {
        Sheet s;
        s.sheet.submit(); // no star yet: nothing
        QVERIFY(!s.sheet.submitted());
        s.sheet.setRating(5);
        QCOMPARE(s.sheet.hintKey(), QStringLiteral("ratingHighHint"));
        s.sheet.setRating(2); // a lower star lowers it
        QCOMPARE(s.sheet.hintKey(), QStringLiteral("ratingLowHint"));
        QCOMPARE(s.sheet.buttonKey(), QStringLiteral("ratingFeedbackButton"));

        s.sheet.submit();
        s.sheet.submit(); // twice quickly: one action
        QVERIFY(s.sheet.submitted());
        s.sheet.setRating(5); // stars no longer react
        QCOMPARE(s.sheet.rating(), 2);
        // The exact list covers the ignored calls too: two Selections for the ratings 5 and 2, one
        // Medium for the accepted submit, and nothing for the submit without a star, the second
        // submit or the late rating.
        QCOMPARE(s.haptics.played,
                 (QList<Haptics::Kind>{Haptics::Selection, Haptics::Selection, Haptics::Medium}));
        // 399 ms must do nothing and one more must act, which pins the pause at 400 ms.
        s.clock.advance(399ms);
        QCOMPARE(s.closes.count(), 0);
        s.clock.advance(1ms);
        QCOMPARE(s.closes.count(), 1);
        QCOMPARE(s.feedback.count(), 1);
        QVERIFY(s.opened.isEmpty());
        s.clock.advance(5000ms);
        QCOMPARE(s.closes.count(), 1);
    }

    void highRatingOpensTheStorePageThenCloses_data() {
        QTest::addColumn<bool>("desktopTakes");
        QTest::newRow("opened") << true;
        QTest::newRow("the desktop cannot open it: the sheet just closes") << false;
    }
    void highRatingOpensTheStorePageThenCloses() {
        QFETCH(bool, desktopTakes);
        Sheet s;
        s.desktopTakes = desktopTakes;
        // Four stars already count as high, so the button leads to the store and no feedback is
        // requested.
        s.sheet.setRating(4);
        QCOMPARE(s.sheet.buttonKey(), QStringLiteral("ratingStoreButton"));
        s.sheet.submit();
        s.clock.advance(400ms);
        // The handler records the address before it answers, so the attempt is seen in both rows.
        // A failed opening must still close the sheet and must not fall back to the support form.
        QCOMPARE(s.opened, QList<QUrl>{kStore});
        QCOMPARE(s.closes.count(), 1);
        QCOMPARE(s.feedback.count(), 0);
    }

    void closedDuringThePauseDoesNothing() {
        Sheet s;
        s.sheet.setRating(1);
        s.sheet.submit();
        s.clock.advance(200ms);
        // The sheet is closed 200 ms into the pause. The next 1000 ms pass the moment the action
        // was due, so a pending action that was not cancelled would show up here.
        s.sheet.sheetClosed();
        s.clock.advance(1000ms);
        QCOMPARE(s.closes.count(), 0);
        QCOMPARE(s.feedback.count(), 0);
    }
};

// Written out because the QTEST macros run a single test class. qExec returns non-zero on failure,
// and joining the results with |= keeps a failure of the first class visible after the second has
// passed.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestRatingPrompt prompt;
        status |= QTest::qExec(&prompt, argc, argv);
    }
    {
        TestRatingSheet sheet;
        status |= QTest::qExec(&sheet, argc, argv);
    }
    return status;
}
#include "tst_rating_prompt.moc"
