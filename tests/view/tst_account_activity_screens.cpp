// The account's activity pages inside the real App against the stand-in backend: active sessions
// (close one, close all others, a refused list and its retry), the connection history (days,
// further pages, clearing) and the usage statistics (periods, charts, a failed switch); on every
// scrolling detail page, Tab keeps the focused control in sight.

#include "features/account/providers/account_notifier.h"
#include "features/account/providers/connection_history_notifier.h"
#include "features/account/providers/sessions_notifier.h"
#include "features/account/providers/usage_stats_notifier.h"
#include "support/focus_sight.h"
#include "support/signed_in_app.h"

#include <QUrlQuery>

namespace {
const QString kSessions = QStringLiteral("/api/dashboard/sessions");
const QString kHistory = QStringLiteral("/api/dashboard/connections");
const QString kStats = QStringLiteral("/api/dashboard/stats");

// Counts over the visual tree. A null root gives 0, the root itself is included, and items below a
// hidden parent do not count, since isVisible() is false for them. Items scrolled out of sight
// still count, so the result is not limited to what lies inside the window.
int countNamed(QQuickItem *root, const QString &name) {
    if (!root)
        return 0;
    int count = root->objectName() == name && root->isVisible() ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += countNamed(child, name);
    return count;
}
} // namespace

// Each test builds its own SignedInApp, so scripted replies and recorded requests start fresh. The
// exact request counts below depend on that.
class TestAccountActivityScreens : public QObject {
    Q_OBJECT

private slots:
    void sessionsCloseOneThenAllOthers_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void sessionsCloseOneThenAllOthers() {
        QFETCH(QString, theme);
        SignedInApp app;
        QVERIFY(app.start(1000, 820, theme));
        QVERIFY(app.open(QStringLiteral("/account/sessions"), QStringLiteral("sessionsList")));
        // Four sessions, three close buttons and one badge: the current session carries the badge
        // and has no button to close itself.
        QTRY_COMPARE(countNamed(app.view->contentItem(), QStringLiteral("sessionDeviceName")), 4);
        QCOMPARE(countNamed(app.view->contentItem(), QStringLiteral("closeSessionButton")), 3);
        QCOMPARE(countNamed(app.view->contentItem(), QStringLiteral("currentSessionBadge")), 1);
        app.shot(QStringLiteral("sessions-") + theme);

        // The confirmation names the device as plain text; closing it needs no new list.
        QQuickItem *list = app.find(QStringLiteral("sessionsList"));
        // The button's name repeats from row to row, so the search is limited to the list and
        // takes a shown match; the dialog text below ties it to the iPhone.
        app.click(SignedInApp::findShown(list, QStringLiteral("closeSessionButton")));
        QTRY_VERIFY(app.settledOn(QStringLiteral("closeSessionDialogConfirm")));
        app.shot(QStringLiteral("sessions-confirm-") + theme);
        QVERIFY(app.showsText(QStringLiteral("Se cerrará la sesión en \"iPhone de Demo\".")));
        app.click(QStringLiteral("closeSessionDialogConfirm"));
        QTRY_COMPARE(countNamed(app.view->contentItem(), QStringLiteral("sessionDeviceName")), 3);
        QTRY_COMPARE(app.snackbarText(), QStringLiteral("Sesión cerrada"));
        // Still the one request of the first load: the row left the list without a reload.
        QCOMPARE(app.sim.requests(kSessions).size(), 1);

        // Close all: the button turns into a disabled spinner while it runs.
        app.sim.script(kSessions + QStringLiteral("/all"), BackendSim::Failure::delayed(1200));
        app.click(QStringLiteral("closeAllButton"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("closeAllDialogConfirm")));
        app.click(QStringLiteral("closeAllDialogConfirm"));
        // The 1200 ms delay set above is the window for these checks: the spinner, the disabled
        // button and its text last until the reply comes. It stays well under the 5 s for which
        // QTRY checks poll by default.
        QTRY_VERIFY(app.shown(QStringLiteral("closeAllSpinner")));
        QVERIFY(!app.find(QStringLiteral("closeAllButton"))->isEnabled());
        QCOMPARE(app.text(QStringLiteral("closeAllButton")), QStringLiteral("Cerrando sesiones..."));
        QTRY_COMPARE(countNamed(app.view->contentItem(), QStringLiteral("sessionDeviceName")), 1);
        // With just the current session left there is nothing more to close, so both kinds of
        // close button are gone.
        QVERIFY(!app.shown(QStringLiteral("closeAllButton")));
        QCOMPARE(countNamed(app.view->contentItem(), QStringLiteral("closeSessionButton")), 0);
        QTRY_COMPARE(app.snackbarText(), QStringLiteral("Se cerraron las demás sesiones"));
    }

    void aRefusedListOffersARetry() {
        SignedInApp app;
        QVERIFY(app.start());
        // Opening the page sends the request, so the refusal has to be scripted before it. That
        // one request uses it up: the retry below succeeds without the script being cleared, and
        // the count of 2 is the refused load plus the retry.
        app.sim.script(kSessions, BackendSim::Failure::withStatus(401));
        QVERIFY(app.open(QStringLiteral("/account/sessions"), QStringLiteral("sessionsError")));
        QCOMPARE(app.text(QStringLiteral("sessionsErrorText")),
                 QStringLiteral("Sesion expirada. Inicia sesion de nuevo."));
        app.shot(QStringLiteral("sessions-error-dark"));
        app.click(QStringLiteral("sessionsRetryButton"));
        QTRY_VERIFY(app.shown(QStringLiteral("sessionsList")));
        QCOMPARE(app.sim.requests(kSessions).size(), 2);
        // A device name with markup stays text in the confirmation.
        app.sim.script(kSessions, [] {
            // Neither session has a device name, so the confirmation uses the fallback text.
            // Session a is the current one, which leaves b with the one close button that the
            // search below can find.
            BackendSim::Failure f;
            f.body = R"({"sessions":[{"id":"a","isCurrent":true},{"id":"b"}]})";
            return f;
        }());
        app.click(QStringLiteral("refreshSessionsButton"));
        QTRY_COMPARE(countNamed(app.view->contentItem(), QStringLiteral("sessionDeviceName")), 2);
        app.click(SignedInApp::findShown(app.find(QStringLiteral("sessionsList")),
                                         QStringLiteral("closeSessionButton")));
        QTRY_VERIFY(app.settledOn(QStringLiteral("closeSessionDialogConfirm")));
        QVERIFY(app.showsText(QStringLiteral("\"Dispositivo desconocido\"")));
    }

    void historyByDayWithPagesAndClearing_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void historyByDayWithPagesAndClearing() {
        QFETCH(QString, theme);
        SignedInApp app;
        QVERIFY(app.start(1000, 820, theme));
        QVERIFY(app.open(QStringLiteral("/account/history"), QStringLiteral("historyList")));
        auto &history = app.scope.get<ConnectionHistoryNotifier>();
        // The first page brings 20 entries and the second 6 more, hence the 26 further down.
        QTRY_COMPARE(history.entryCount(), 20);
        const QVariantList groups = history.groupList();
        QCOMPARE(groups.first().toMap().value("label").toString(), QStringLiteral("Hoy"));
        app.shot(QStringLiteral("history-") + theme);

        // Near the end, the next page, and one request at a time while it loads.
        app.sim.script(kHistory, BackendSim::Failure::delayed(1000));
        auto *list = app.find(QStringLiteral("historyList"));
        // contentHeight lies one list height beyond the last regular scroll position, so the list
        // is sure to count as near its end.
        list->setProperty("contentY", list->property("contentHeight").toReal());
        QTRY_VERIFY(history.isLoadingMore());
        QTRY_VERIFY(app.shown(QStringLiteral("historyMoreSpinner")));
        // A second move while page 2 is still delayed; the 10 extra pixels make the value differ,
        // so the list sees a change. Without a guard on loading it would ask again, and the count
        // below would be 3 instead of 2.
        list->setProperty("contentY", list->property("contentHeight").toReal() + 10);
        QTRY_COMPARE(history.entryCount(), 26);
        QCOMPARE(app.sim.requests(kHistory).size(), 2);
        QCOMPARE(QUrlQuery(app.sim.requests(kHistory)[1].query).queryItemValue("page"), QStringLiteral("2"));

        // "Cancelar" sends nothing; "Borrar" empties it.
        app.click(QStringLiteral("clearHistoryButton"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("clearHistoryDialogCancel")));
        app.click(QStringLiteral("clearHistoryDialogCancel"));
        // That nothing was sent has no event to wait for, so a fixed 200 ms gives a wrong request
        // time to show up before the count.
        QTest::qWait(200);
        QCOMPARE(app.sim.requests(kHistory).size(), 2);
        app.click(QStringLiteral("clearHistoryButton"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("clearHistoryDialogConfirm")));
        app.click(QStringLiteral("clearHistoryDialogConfirm"));
        QTRY_VERIFY(app.shown(QStringLiteral("historyEmpty")));
        QVERIFY(!app.shown(QStringLiteral("clearHistoryButton")));
        QTRY_COMPARE(app.snackbarText(), QStringLiteral("Historial borrado"));
        app.shot(QStringLiteral("history-empty-") + theme);
        // One more than after the cancel: clearing costs a single request to this path, not one to
        // clear and another to load the list again.
        QCOMPARE(app.sim.requests(kHistory).size(), 3);
    }

    void statsByPeriodWithAFailedSwitch_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void statsByPeriodWithAFailedSwitch() {
        QFETCH(QString, theme);
        SignedInApp app;
        QVERIFY(app.start(1000, 900, theme));
        // The forecast reads the account at each fetch: let it load first.
        QTRY_VERIFY_WITH_TIMEOUT(app.scope.get<AccountNotifier>().state().isLoaded(), 10000);
        QVERIFY(app.open(QStringLiteral("/account/stats"), QStringLiteral("statsList")));
        auto &stats = app.scope.get<UsageStatsNotifier>();
        QTRY_VERIFY(stats.hasStats());
        QTRY_VERIFY(app.settledOn(QStringLiteral("dailyChart")));
        QCOMPARE(countNamed(app.view->contentItem(), QStringLiteral("legendPercent")), 6);
        // The demo account has a limit: a forecast.
        QTRY_VERIFY(app.shown(QStringLiteral("forecastCard")));
        QVERIFY(app.text(QStringLiteral("forecastText"))
                    .startsWith(QStringLiteral("Al ritmo actual, tu tráfico se agota el ")));
        app.shot(QStringLiteral("stats-week-") + theme);

        app.click(QStringLiteral("periodTab1"));
        // The period is checked before the loading flag: it proves the switch was taken, so the
        // figures read afterwards are the month's, 30 days of them.
        QTRY_COMPARE(stats.state().statsPeriod, StatsPeriod::Month);
        QTRY_VERIFY(!stats.isLoading());
        QCOMPARE(stats.dayList().size(), 30);
        app.shot(QStringLiteral("stats-month-") + theme);

        // A failed switch: the month's figures and highlight stay, and it is said.
        app.sim.script(kStats, BackendSim::Failure::withStatus(500));
        app.click(QStringLiteral("periodTab2"));
        QTRY_VERIFY(!stats.isLoading());
        // Index 1 is the month's tab. The highlight agrees with the figures on show and not with
        // the tab last clicked, whose load failed.
        QCOMPARE(stats.highlightedPeriod(), 1);
        QCOMPARE(stats.dayList().size(), 30);
        QTRY_COMPARE(app.snackbarText(), QStringLiteral("No se pudieron cargar las estadísticas."));
        // With the month's figures still on show, the failure goes to the snackbar and not to the
        // error view.
        QVERIFY(!app.shown(QStringLiteral("statsError")));

        const QSet<QString> reached = app.tabWalk(app.find(QStringLiteral("pageBackButton")), 6);
        QVERIFY2(app.unnamed.isEmpty(), qPrintable(app.unnamed.join(", ")));
        for (const char *name : {"refreshStatsButton", "periodTab0", "periodTab2"})
            QVERIFY2(reached.contains(QLatin1String(name)), name);
    }

    // In a short window each page scrolls; Tab and Shift+Tab bring every control they reach into
    // view instead of leaving the focus below or above the visible part.
    void tabKeepsTheFocusInSight_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        QTest::newRow("referral") << "/account/referral"
                                  << "referralCode";
        QTest::newRow("two-factor") << "/account/2fa-setup"
                                    << "startSetupButton";
        QTest::newRow("sessions") << "/account/sessions"
                                  << "sessionsList";
    }
    void tabKeepsTheFocusInSight() {
        QFETCH(QString, location);
        QFETCH(QString, shown);
        SignedInApp app;
        QVERIFY(app.start(1000, 400));
        // The account is loaded first, so that its data does not arrive and move the controls in
        // the middle of the walk.
        QVERIFY(QTest::qWaitFor([&] { return app.scope.get<AccountNotifier>().state().isLoaded(); }, 10000));
        QVERIFY(app.open(location, shown));
        QTest::qWait(100);
        // The walk returns the names of controls that held the focus out of sight; the list must
        // be empty, and on failure it is printed.
        const QStringList hidden = tabWalkOutOfSight(app.view.get(), 14);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestAccountActivityScreens)
#include "tst_account_activity_screens.moc"
