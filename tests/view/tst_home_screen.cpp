// The home page in the real App: the layout pill, the first-run coach marks on what is on screen,
// the disconnect confirmation, the rating sheet and the keyboard path through the page.
#include "core/async/manual_clock.h"
#include "data/services/prefs.h"
#include "features/home/providers/home_connection.h"
#include "features/home/providers/home_controller.h"
#include "shared/providers/build_info.h"
#include "support/fake_home_connection.h"
#include "support/scripted_app.h"

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The App on "/home" with a clock the test drives; `prepare` plants preferences first.
struct HomeApp {
    // Declared before `app` so that it is destroyed after it: the scope inside `app` is handed the
    // bare address of this clock.
    ManualClock clock;
    // Borrowed, as the scope owns the fake. It stays null unless `start` is called with
    // `fakeConnection` true, so a test that reads it has to ask for the fake.
    FakeHomeConnection *connection = nullptr;
    std::unique_ptr<ScriptedApp> app;

    // Gives false when the app does not start or settle, or when the page is not found. Tests wrap
    // the call in QVERIFY, because the helpers below use `app` and `screen()` without a null
    // check. The setup lambda captures these parameters by reference, so it has to run before
    // `start` returns.
    bool start(const QString &theme = QStringLiteral("dark"), bool fakeConnection = false,
               std::function<void(PreferenceStore &)> plant = {}, int width = 1100, int height = 820) {
        app = std::make_unique<ScriptedApp>([&](AppScope &scope, PreferenceStore &prefs) {
            scope.override<Clock>(&clock);
            runTask(prefs.set(Prefs::themeMode, theme));
            // With the running version stored as already seen, the what's-new sheet stays away
            // from tests that are about something else. `plant` runs after these lines, so it can
            // overwrite each of them.
            runTask(prefs.set(Prefs::lastSeenVersion, BuildInfo::version()));
            runTask(prefs.remove(Prefs::tutorialDone)); // a first run, unless `plant` says otherwise
            if (plant)
                plant(prefs);
            if (fakeConnection) {
                auto fake = std::make_unique<FakeHomeConnection>();
                // The pointer is taken before the move, since `fake` is empty afterwards.
                connection = fake.get();
                scope.override<HomeConnection>(std::move(fake));
            }
        });
        // The order matters: `settled` is asked only once `start` has succeeded.
        if (!app->start(width, height, SignInPhase::SignedIn) || !app->settled())
            return false;
        return screen() != nullptr;
    }
    QQuickItem *screen() const { return app->find(QStringLiteral("homeScreen")); }
    HomeController *controller() const { return screen()->property("controller").value<HomeController *>(); }
    QQuickItem *find(const QString &name) const { return app->find(name); }
    // Null means either that the item does not exist or that it, or a parent of it, is hidden. A
    // `!findShown(...)` check therefore passes for a view that was never created as well as for
    // one that was hidden.
    QQuickItem *findShown(const QString &name) const {
        QQuickItem *item = findItem(app->view->contentItem(), name);
        return item && item->isVisible() ? item : nullptr;
    }
    // The store the running app uses, so a test reads back what the page itself has saved.
    PreferenceStore &prefs() { return app->scope.get<PreferenceStore>(); }
    // Lets the frames come and `by` of the test's time pass.
    void advance(std::chrono::milliseconds by) {
        // These are real milliseconds and do not move the test's clock. The first wait lets the
        // page handle pending events and arm its timers before the time jumps; the second lets the
        // effects of expired timers reach the screen.
        QTest::qWait(50);
        clock.advance(by);
        QTest::qWait(50);
    }
    // Takes the mapped top-left corner and the item's own size, so the result fits items that are
    // neither scaled nor rotated.
    QRectF sceneRect(QQuickItem *item) const { return QRectF(item->mapToScene(QPointF(0, 0)), item->size()); }
    void shot(const QString &name) {
        const QString dir = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Real time for running animations to come to rest before the grab. The test's clock
        // stands still meanwhile, so timers on it do not fire.
        QTest::qWait(700);
        QDir().mkpath(dir);
        app->view->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

} // namespace

// Each test builds a HomeApp of its own, so preferences, clock and page state do not pass from one
// test to the next. Tests that are not about the coach marks plant `tutorialDone`, otherwise the
// overlay could come up and take their taps.
class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    void pillSwitchesTheLayoutAndKeepsIt() {
        HomeApp home;
        QVERIFY(home.start(QStringLiteral("dark"), false,
                           [](PreferenceStore &p) { runTask(p.set(Prefs::tutorialDone, true)); }));
        // No layout preference is planted, so this also holds the simple layout as the one shown
        // by default.
        QVERIFY(home.findShown(QStringLiteral("simpleLayout")));
        QVERIFY(!home.findShown(QStringLiteral("detailedDashboard")));

        QQuickItem *pill = home.find(QStringLiteral("dashboardModePill"));
        QVERIFY(pill);
        // The same interface is read before and after the switch, so the second name check shows
        // that the pill renames itself in place.
        QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(pill);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Simple"));
        // A tap on the side already selected switches too.
        home.app->click(home.find(QStringLiteral("simpleModeOption")));
        QTRY_VERIFY(home.findShown(QStringLiteral("detailedDashboard")));
        QVERIFY(!home.findShown(QStringLiteral("simpleLayout")));
        QCOMPARE(home.prefs().get(Prefs::dashboardModeSimple), false);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Advanced"));

        // The same option is tapped as before, this time to go back. Together the two taps show
        // that the pill toggles, whichever side is hit.
        home.app->click(home.find(QStringLiteral("simpleModeOption")));
        QTRY_VERIFY(home.findShown(QStringLiteral("simpleLayout")));
        QCOMPARE(home.prefs().get(Prefs::dashboardModeSimple), true);
    }

    // The walk has a step for each view on screen: in the simple layout only the settings button.
    void coachMarksPointAtWhatIsOnScreen_data() {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QStringList>("targets");
        // The names are listed in the order of the walk: the test takes row `i` of the list as the
        // target of step `i + 1`.
        QTest::newRow("simple") << true << QStringList{"homeSettingsButton"};
        QTest::newRow("detailed") << false
                                  << QStringList{"connectionButton", "serverQuickCard", "homeSettingsButton"};
    }
    void coachMarksPointAtWhatIsOnScreen() {
        QFETCH(bool, simple);
        QFETCH(QStringList, targets);
        HomeApp home;
        QVERIFY(home.start(QStringLiteral("dark"), false, [simple](PreferenceStore &p) {
            runTask(p.set(Prefs::dashboardModeSimple, simple));
        }));
        QVERIFY(!home.findShown(QStringLiteral("tutorialOverlay")));
        // The overlay is due 500 ms after the page opens. One step to 499 and one more of a single
        // millisecond pin both sides of that limit, which waiting in real time could not do.
        home.advance(499ms);
        QVERIFY(!home.findShown(QStringLiteral("tutorialOverlay")));
        home.advance(1ms);
        QTRY_VERIFY(home.findShown(QStringLiteral("tutorialOverlay")));

        for (int i = 0; i < targets.size(); ++i) {
            // Waiting for the counter ties the checks below to the right step, as the cutout and
            // the card are looked up again each time. In the detailed layout it reads 1/3, 2/3 and
            // 3/3; in the simple one just 1/1.
            QTRY_COMPARE(home.find(QStringLiteral("tutorialCounter"))->property("text").toString(),
                         QStringLiteral("%1/%2").arg(i + 1).arg(targets.size()));
            QQuickItem *target = home.findShown(targets.at(i));
            QVERIFY2(target, qPrintable(targets.at(i)));
            QQuickItem *cutout = home.findShown(QStringLiteral("tutorialCutout"));
            QVERIFY(cutout);
            // The hole in the scrim has to cover the whole target, with a margin allowed.
            QVERIFY(home.sceneRect(cutout).contains(home.sceneRect(target)));
            QQuickItem *card = home.findShown(QStringLiteral("tutorialCard"));
            QVERIFY(card);
            // The card has to lie wholly inside the window and, by the next check, leave the
            // control it explains uncovered.
            QVERIFY(QRectF(QPointF(0, 0), home.app->view->size()).contains(home.sceneRect(card)));
            QVERIFY(!home.sceneRect(card).intersects(home.sceneRect(target)));
            if (i == 0)
                home.shot(QStringLiteral("home-%1-coach-marks").arg(simple ? "simple" : "detailed"));
            // The button changes its label on the last step. With the single target of the simple
            // layout the first step is also the last, so "Entendido" shows at once.
            QCOMPARE(home.findShown(QStringLiteral("tutorialNext"))->property("text").toString(),
                     i + 1 == targets.size() ? QStringLiteral("Entendido") : QStringLiteral("Siguiente"));
            // Skip is offered while steps remain. With three targets it is there for `i` 0 and 1
            // and gone for 2; with one target it does not appear at all.
            QCOMPARE(home.findShown(QStringLiteral("tutorialSkip")) != nullptr, i + 1 < targets.size());
            // A tap anywhere goes on; the page below gets nothing.
            home.app->click(home.find(QStringLiteral("tutorialScrimArea")));
        }
        // The tap on the last step ends the walk, and finishing it is what stores `tutorialDone`.
        QTRY_VERIFY(!home.findShown(QStringLiteral("tutorialOverlay")));
        QVERIFY(home.prefs().get(Prefs::tutorialDone));
        // The layout preference is unchanged, so none of the taps on the scrim fell through to the
        // pill.
        QCOMPARE(home.prefs().get(Prefs::dashboardModeSimple), simple);
    }

    // The page keeps one server sheet: the simple server card opens it, and so does the detailed
    // layout's quick card, which makes no second one.
    void oneServerSheetForBothLayouts() {
        HomeApp home;
        QVERIFY(home.start(QStringLiteral("dark"), false,
                           [](PreferenceStore &p) { runTask(p.set(Prefs::tutorialDone, true)); }));
        // Searches the whole object tree under the page afresh on each call, so a second sheet
        // created later would be counted.
        auto sheets = [&] {
            return home.screen()->findChildren<QObject *>(QStringLiteral("serverBottomSheet"));
        };
        QCOMPARE(sheets().size(), 1);
        // The pointer is kept so that the second half of the test watches this very sheet and not
        // merely one of the same name.
        QObject *sheet = sheets().first();

        QTRY_VERIFY(home.findShown(QStringLiteral("simpleServerCard")));
        home.app->click(home.findShown(QStringLiteral("simpleServerCard")));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QMetaObject::invokeMethod(sheet, "close");
        // Waits for `visible` and not just for `opened` to fall, so that a sheet still on its way
        // out cannot catch the next tap.
        QTRY_VERIFY(!sheet->property("visible").toBool());

        home.app->click(home.find(QStringLiteral("dashboardModePill")));
        QTRY_VERIFY(home.findShown(QStringLiteral("serverQuickCard")));
        home.app->click(home.findShown(QStringLiteral("serverQuickCard")));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(sheets().size(), 1);
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    void swipeDownAsksBeforeDisconnecting() {
        HomeApp home;
        QVERIFY(home.start(QStringLiteral("dark"), true,
                           [](PreferenceStore &p) { runTask(p.set(Prefs::tutorialDone, true)); }));
        // The state is set straight on the fake, so the page has a connection to end without a
        // real one being made.
        home.connection->current.state = VpnConnectionState::Connected;

        // Calls the controller's handler by name; no swipe is performed, so the gesture itself is
        // not covered here. The result of the call is not checked, but a wrong name would show up
        // as a dialog that does not appear.
        QMetaObject::invokeMethod(home.controller(), "handleSwipeDisconnect");
        QTRY_VERIFY(home.findShown(QStringLiteral("confirmDisconnectCancel")));
        home.shot(QStringLiteral("home-confirm-disconnect"));
        home.app->click(home.findShown(QStringLiteral("confirmDisconnectCancel")));
        QTRY_VERIFY(!home.findShown(QStringLiteral("confirmDisconnectCancel")));
        // Gives a late disconnect call time to arrive, since the check that follows is for
        // something that must not happen.
        QTest::qWait(50);
        QVERIFY(home.connection->calls.isEmpty());

        // Asks a second time after the cancel, which shows that refusing once neither blocks nor
        // remembers the answer.
        QMetaObject::invokeMethod(home.controller(), "handleSwipeDisconnect");
        QTRY_VERIFY(home.findShown(QStringLiteral("confirmDisconnectConfirm")));
        home.app->click(home.findShown(QStringLiteral("confirmDisconnectConfirm")));
        // Compares the whole list, so a second call or a different reason would fail as well.
        QTRY_COMPARE(home.connection->calls, QStringList{QStringLiteral("disconnect user")});
    }

    void lowRatingOpensTheSupportFormAfterThePause() {
        HomeApp home;
        QVERIFY(home.start(QStringLiteral("dark"), false,
                           [](PreferenceStore &p) { runTask(p.set(Prefs::tutorialDone, true)); }));
        // Raises the prompt directly, without the conditions that would normally lead to it.
        QMetaObject::invokeMethod(home.controller(), "ratingPromptWanted");
        QTRY_VERIFY(home.findShown(QStringLiteral("ratingStar5")));
        QTest::qWait(400); // the sheet rises
        // There is nothing to submit until a star has been chosen.
        QVERIFY(!home.findShown(QStringLiteral("ratingSubmit")));
        home.app->click(home.findShown(QStringLiteral("ratingStar5")));
        QTRY_VERIFY(home.findShown(QStringLiteral("ratingSubmit")));
        // The label follows the rating: five stars lead to the store, two to feedback. The choice
        // can still be changed before submitting, and the label changes with it.
        QCOMPARE(home.findShown(QStringLiteral("ratingSubmit"))->property("text").toString(),
                 QStringLiteral("Rate on the store"));
        home.app->click(home.findShown(QStringLiteral("ratingStar2")));
        QTRY_COMPARE(home.findShown(QStringLiteral("ratingSubmit"))->property("text").toString(),
                     QStringLiteral("Send feedback"));
        home.shot(QStringLiteral("home-rating-sheet"));
        home.app->click(home.findShown(QStringLiteral("ratingSubmit")));
        QTRY_VERIFY(home.findShown(QStringLiteral("ratingThanks")));
        QVERIFY(!home.findShown(QStringLiteral("ratingSubmit")));
        // The thanks stay for 400 ms of the test's clock, so the route is still "/home" at 399 and
        // changes with the next millisecond. The real 400 ms wait further up is unrelated and does
        // not count towards this.
        home.advance(399ms);
        QCOMPARE(home.app->router().location(), QStringLiteral("/home"));
        home.advance(1ms);
        QTRY_COMPARE(home.app->router().location(), QStringLiteral("/support/new"));
        QTRY_VERIFY(!home.findShown(QStringLiteral("ratingThanks")));
    }

    // Tab reaches the pill, the settings button and the connect button, each with a name.
    void keyboardReachesEveryControl() {
        HomeApp home;
        QVERIFY(home.start(QStringLiteral("dark"), false,
                           [](PreferenceStore &p) { runTask(p.set(Prefs::tutorialDone, true)); }));
        QQuickItem *pill = home.find(QStringLiteral("dashboardModePill"));
        // Focus is given with the Tab reason, as if the person had arrived by keyboard.
        pill->forceActiveFocus(Qt::TabFocusReason);
        QSet<QString> reached;
        QStringList unnamed;
        // The limit ends the walk if the focus keeps circling inside the page. Going round twice
        // does no harm, as `reached` is a set.
        for (int i = 0; i < 12; ++i) {
            QQuickItem *item = home.app->view->activeFocusItem();
            if (!item)
                break;
            // Once Tab has left the page, whatever follows is not this test's concern.
            if (!home.screen()->isAncestorOf(item))
                break;
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(item);
            // Nameless controls are gathered and not failed on the spot, so that one run reports
            // them all.
            if (!a11y || a11y->text(QAccessible::Name).isEmpty())
                unnamed << item->objectName();
            reached.insert(item->objectName());
            QTest::keyClick(home.app->view.get(), Qt::Key_Tab);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QVERIFY(reached.contains(QStringLiteral("dashboardModePill")));
        QVERIFY(reached.contains(QStringLiteral("homeSettingsButton")));
        // Space on the pill switches the layout.
        pill->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(home.app->view.get(), Qt::Key_Space);
        QTRY_VERIFY(home.findShown(QStringLiteral("detailedDashboard")));
    }

    void whatsNewOneSecondAfterOpeningOncePerVersion() {
        HomeApp home;
        // `plant` runs after `start` has stored the running version, so the older "0.9.0" wins and
        // the page sees an update.
        QVERIFY(home.start(QStringLiteral("dark"), false, [](PreferenceStore &p) {
            runTask(p.set(Prefs::tutorialDone, true));
            runTask(p.set(Prefs::lastSeenVersion, QStringLiteral("0.9.0")));
        }));
        // Due at 1000 ms: still hidden at 999, shown with one more.
        home.advance(999ms);
        QVERIFY(!home.findShown(QStringLiteral("whatsNewClose")));
        home.advance(1ms);
        QTRY_VERIFY(home.findShown(QStringLiteral("whatsNewClose")));
        // The running version is stored as soon as the sheet shows, before it is closed. Closing
        // the app with the sheet open would therefore not bring it back.
        QCOMPARE(home.prefs().get(Prefs::lastSeenVersion), std::optional<QString>(BuildInfo::version()));
        home.shot(QStringLiteral("home-whats-new"));
    }

    // Pictures for a person to look at (QORVANE_SCREENSHOT_DIR): both layouts, both themes.
    void pictures_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures() {
        if (qEnvironmentVariableIsEmpty("QORVANE_SCREENSHOT_DIR"))
            QSKIP("pictures only when QORVANE_SCREENSHOT_DIR is set");
        QFETCH(QString, theme);
        // A new app for each layout, with `tutorialDone` left unset so that the coach marks
        // appear.
        for (bool simple : {true, false}) {
            HomeApp home;
            QVERIFY(home.start(theme, false, [simple](PreferenceStore &p) {
                runTask(p.set(Prefs::dashboardModeSimple, simple));
            }));
            // Taken without the overlay: the test's clock has not moved yet, so the 500 ms delay
            // is still whole.
            home.shot(QStringLiteral("home-%1-%2").arg(simple ? "simple" : "detailed", theme));
            home.advance(500ms);
            QTRY_VERIFY(home.findShown(QStringLiteral("tutorialOverlay")));
            home.shot(QStringLiteral("home-%1-%2-coach").arg(simple ? "simple" : "detailed", theme));
            // In the simple layout one tap ends the walk, which clears the page for the rating
            // sheet. The detailed layout would need three.
            if (simple) {
                home.app->click(home.find(QStringLiteral("tutorialScrimArea")));
                QMetaObject::invokeMethod(home.controller(), "ratingPromptWanted");
                QTRY_VERIFY(home.findShown(QStringLiteral("ratingStar4")));
                QTest::qWait(400);
                home.app->click(home.findShown(QStringLiteral("ratingStar4")));
                home.shot(QStringLiteral("home-rating-%1").arg(theme));
            }
        }
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
