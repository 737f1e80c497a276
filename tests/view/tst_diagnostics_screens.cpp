// The diagnostics tab, the leak test screen and the DNS and IPv6 leak screens inside the real App,
// against the stand-in's public services (the IPv6 echoes on [::1]). The App's clock is a manual
// one that a timer moves on quickly, so the screens' pauses pass without real waiting.
// With QORVANE_SCREENSHOT_DIR set (and a real display, e.g. Xvfb) each screen is saved dark and light.

#include "core/async/manual_clock.h"
#include "core/config/endpoints.h"
#include "data/services/storage_keys.h"
#include "data/services/tcp_prober.h"
#include "features/diagnostics/providers/diagnostics_controller.h"
#include "features/diagnostics/providers/leak_screen_controllers.h"
#include "shared/providers/connection_reader.h"
#include "shared/providers/theme_mode_notifier.h"
#include "shared/services/link_opener.h"
#include "support/backend_sim.h"
#include "support/fake_tcp_prober.h"
#include "support/focus_sight.h"
#include "support/scripted_app.h"

#include <QAccessible>
#include <QDir>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// Stands in for the live connection. snapshot() copies value at every call, so a test can change
// value halfway and the next check that asks sees the new state.
class FixedConnection : public ConnectionReader {
public:
    ConnectionSnapshot value;
    ConnectionSnapshot snapshot() const override { return value; }
};

// One history entry in its stored form, with fields separated by bars. Seeding it makes the
// history count 1 before any run and 2 after one.
const QString kStoredRun = QStringLiteral("2026-12-17T21:07:00.000|24|93.4|41.25");

} // namespace

// Each test builds a Fixture, which starts the simulated backend, creates the App with its clock,
// endpoints, connection, prober and link opener replaced, and keeps that clock moving from a
// timer. The test then opens a route, clicks items found by objectName and polls until results
// show. The timer needs the event loop, so the App's time stands still between plain checks and
// moves during the polling ones. That is what makes the states in the middle of a run observable.
class TestDiagnosticsScreens : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are destroyed in reverse order: app goes first, while the sim it talks to and
        // the opened list its link opener writes to still exist.
        BackendSim sim;
        // clock, connection and prober point into objects that the App's scope owns, so they are
        // valid only as long as app is. They stay null if the sim doesn't start.
        ManualClock *clock = nullptr;
        QTimer pump;
        FixedConnection *connection = nullptr;
        FakeTcpProber *prober = nullptr;
        QList<QUrl> opened;
        std::unique_ptr<ScriptedApp> app;

        // A constructor can't report a test failure. If the sim doesn't start, app stays null,
        // open() returns false and the QVERIFY around it fails the test.
        explicit Fixture(bool connected) {
            if (!sim.start())
                return;
            // The callback has to run inside the ScriptedApp constructor, because clock and
            // connection are used straight after it.
            app = std::make_unique<ScriptedApp>([&](AppScope &scope, PreferenceStore &prefs) {
                auto c = std::make_unique<ManualClock>();
                clock = c.get();
                scope.override<Clock>(std::move(c));
                // Written before the App starts, so the history is already there when the
                // diagnostics tab first loads.
                runTask(prefs.setStringList(QString::fromLatin1(PrefKey::speedTestHistory), {kStoredRun}));
                Endpoints &e = scope.get<Endpoints>();
                e.speedTestUrl = sim.url("/speedtest/");
                e.traceUrl = sim.url("/cdn-cgi/trace");
                e.ipEchoUrl = sim.url("/public/ipecho?format=json");
                e.ipInfoPrimaryUrl = sim.url("/public/ipinfo");
                e.ipEchoLeakTestUrl = sim.url("/public/v2/ip.json");
                e.dohUrl = sim.url("/resolve");
                e.webrtcTestUrl = sim.url("/webrtc");
                // The literal [::1] host forces these requests over IPv6, so an answer counts as a
                // working IPv6 path, which the checks report as exposed.
                e.ipv6EchoUrl = QUrl(QStringLiteral("http://[::1]:%1/public/ipv6").arg(sim.port()));
                e.ipv6EchoFallbackUrl = QUrl(QStringLiteral("http://[::1]:%1/public/ipv6b").arg(sim.port()));
                auto reader = std::make_unique<FixedConnection>();
                connection = reader.get();
                scope.override<ConnectionReader>(std::move(reader));
                // The prober shares the App's clock, so its delays pass at the same fast rate; it
                // must be created after the clock.
                auto tcp = std::make_unique<FakeTcpProber>(*clock);
                prober = tcp.get();
                scope.override<TcpProber>(std::move(tcp));
                // Records each link instead of starting a browser or mail program, and returns
                // true as if it had opened. The address is the recipient of the report mail.
                scope.override<LinkOpener>(std::make_unique<LinkOpener>(
                    [this](const QUrl &u) {
                        opened << u;
                        return true;
                    },
                    QStringLiteral("support@qorvane.test")));
            });
            // Without this the default snapshot stands, which the checks treat as disconnected.
            // The last value is the protocol that appears later in "Conectado via VLESS".
            if (connected)
                connection->value = {true, QStringLiteral("203.0.113.7"), QStringLiteral("198.51.100.20"),
                                     QStringLiteral("VLESS")};
            // Ten times real speed: each 2 ms of real time moves the App's clock by 20 ms.
            QObject::connect(&pump, &QTimer::timeout, [this] { clock->advance(20ms); });
            // Started last, because each tick dereferences clock, which is set by then.
            pump.start(2);
        }
        // No tick may reach the clock once the scope that owns it is being torn down. Stopping a
        // timer that never started does nothing.
        ~Fixture() { pump.stop(); }

        // Starts the App signed in, in a window 1100 pixels wide, then goes to the route. A lower
        // height makes the pages scroll.
        bool open(const QString &location, int height = 900) {
            if (!app || !app->start(1100, height, SignInPhase::SignedIn))
                return false;
            return app->open(location);
        }
        QQuickItem *find(const QString &name) const { return app->find(name); }
        // False for a missing item as well as for one hidden by itself or by a parent, so a
        // negated check also passes if the item was never created.
        bool visible(const QString &name) const {
            QQuickItem *item = find(name);
            return item && item->isVisible();
        }
        // A missing item gives an empty string, so a comparison fails with a readable message
        // instead of a crash.
        QString text(const QString &name) const {
            QQuickItem *item = find(name);
            return item ? item->property("text").toString() : QString();
        }
        // Looks the controller up by type among the objects of the shown page; null if the page
        // holds none, so it is called after the page is open.
        template <typename T> T *controller() const { return app->view->rootObject()->findChild<T *>(); }
        void click(const QString &name) {
            QQuickItem *item = find(name);
            // QVERIFY2 in a helper marks the test as failed and leaves just the helper; the
            // calling test runs on to its next check.
            QVERIFY2(item, qPrintable(name));
            reveal(item);
            app->click(item);
        }
        // Scrolls the nearest Flickable around the item so that the item sits 100 pixels below the
        // top edge, as far as the content allows. Mapping to contentItem gives a position that
        // doesn't depend on the current scroll. With 1500 of content in a 900 high view the limit
        // is 600: an item at y 800 asks for 700 and gets 600, one at y 60 asks for -40 and gets 0.
        // An item outside any Flickable is left alone.
        void reveal(QQuickItem *item) {
            for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
                if (!at->inherits("QQuickFlickable"))
                    continue;
                const qreal y =
                    item->mapToItem(at->property("contentItem").value<QQuickItem *>(), QPointF()).y();
                // Content shorter than the view would make the limit negative, for example 700 -
                // 900 = -200, and std::clamp needs its upper bound to be no lower than its lower
                // one.
                const qreal max = std::max(0.0, at->property("contentHeight").toReal() - at->height());
                at->setProperty("contentY", std::clamp(y - 100, 0.0, max));
                QTest::qWait(50);
                return;
            }
        }
        void shot(const QString &name) {
            const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
            if (dirPath.isEmpty())
                return;
            // Lets page and colour transitions finish before the grab.
            QTest::qWait(400);
            QDir().mkpath(dirPath);
            app->view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        // Saves a dark and a light picture, then goes back to dark so later steps start from the
        // same theme. placeFor runs once, after the first switch, and the light picture keeps that
        // scroll position. Without a screenshot directory the themes are still switched, but no
        // time is spent waiting.
        void themed(const QString &name, const std::function<void()> &placeFor = {}) {
            runTask(app->scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("dark"))));
            if (placeFor)
                placeFor();
            shot(name + QStringLiteral("-dark"));
            runTask(app->scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("light"))));
            shot(name + QStringLiteral("-light"));
            runTask(app->scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("dark"))));
        }
        // Statuses as names in checklist order, so a failed comparison prints words and not
        // enumeration numbers.
        QStringList statuses() const {
            QStringList out;
            for (const DiagnosticTest &t : controller<DiagnosticsController>()->tests())
                out << DiagnosticsController::statusName(t.status);
            return out;
        }
    };

private slots:
    // Disconnected: the stored history shows before any run; the checklist checks what it can,
    // says which entries it could not check, and the report goes to the mail program.
    void aDisconnectedRunOnTheDiagnosticsTab() {
        Fixture f(false);
        QVERIFY(f.open(QStringLiteral("/diagnostics")));
        QCOMPARE(f.text(QStringLiteral("speedFigure")), QStringLiteral("--"));
        QCOMPARE(f.text(QStringLiteral("speedStartButton")), QStringLiteral("Iniciar test"));
        QVERIFY(!f.visible(QStringLiteral("speedResults")));
        // The one entry is kStoredRun, shown although nothing has run yet.
        QCOMPARE(f.find(QStringLiteral("speedHistory"))->property("count").toInt(), 1);
        QVERIFY(!f.visible(QStringLiteral("sendReportButton")));
        f.themed(QStringLiteral("diagnostics-idle"));

        f.click(QStringLiteral("runAllButton"));
        QTRY_VERIFY(f.controller<DiagnosticsController>()->running());
        QCOMPARE(f.text(QStringLiteral("runAllButton")), QStringLiteral("Ejecutando diagnosticos..."));
        // The report button marks the end of the run. At ten times real speed, 20 real seconds
        // allow up to about 200 seconds of the App's time.
        QTRY_VERIFY_WITH_TIMEOUT(f.visible(QStringLiteral("sendReportButton")), 20000);
        // The first entry fails because there is no connection, and the next four are skipped for
        // want of one. The last two don't depend on it and come out the same in the connected run.
        QCOMPARE(f.statuses(),
                 (QStringList{"failed", "skipped", "skipped", "skipped", "skipped", "failed", "passed"}));
        QVERIFY(f.visible(QStringLiteral("speedSummary")));
        QVERIFY(f.visible(QStringLiteral("speedResults")));
        QCOMPARE(f.text(QStringLiteral("speedStartButton")), QStringLiteral("Repetir test"));
        QCOMPARE(f.find(QStringLiteral("speedHistory"))->property("count").toInt(), 2);
        QCOMPARE(f.find(QStringLiteral("serverCards"))->property("count").toInt(), 2);
        // The new entry must also be in the stored preferences, not just in the list on screen.
        QCOMPARE(f.app->scope.get<PreferenceStore>()
                     .getStringList(QString::fromLatin1(PrefKey::speedTestHistory))
                     .value_or(QStringList())
                     .size(),
                 2);
        f.themed(QStringLiteral("diagnostics-done"), [&] { f.reveal(f.find(QStringLiteral("checklist"))); });
        f.themed(QStringLiteral("diagnostics-report"),
                 [&] { f.reveal(f.find(QStringLiteral("sendReportButton"))); });

        f.click(QStringLiteral("sendReportButton"));
        QTRY_COMPARE(f.opened.size(), 1);
        QVERIFY(
            f.opened.first().toString().startsWith(QStringLiteral("mailto:support@qorvane.test?subject=")));
        // The whole encoded link is percent-decoded so that spaces, accents and the line break at
        // the end of the entry can be compared as plain text.
        QVERIFY(QUrl::fromPercentEncoding(f.opened.first().toEncoded())
                    .contains(QStringLiteral("[FAIL] Conexión VPN: Sin conexión VPN\n")));
    }

    // Connected through the tunnel's address: the IP entry passes, the demo operator fails the DNS
    // entry and the IPv6 echo answering on [::1] is a leak.
    void aConnectedRunOnTheDiagnosticsTab() {
        Fixture f(true);
        QVERIFY(f.open(QStringLiteral("/diagnostics")));
        f.click(QStringLiteral("runAllButton"));
        QTRY_VERIFY_WITH_TIMEOUT(f.visible(QStringLiteral("sendReportButton")), 20000);
        QCOMPARE(f.statuses(),
                 (QStringList{"passed", "failed", "passed", "skipped", "failed", "failed", "passed"}));
        const auto &tests = f.controller<DiagnosticsController>()->tests();
        // detail is optional; value_or turns a missing one into an empty string, which fails the
        // comparison cleanly.
        QCOMPARE(tests[0].detail.value_or(QString()), QStringLiteral("Conectado via VLESS"));
        QCOMPARE(tests[4].detail.value_or(QString()), QStringLiteral("IPv6 expuesta: 2001:db8::7"));
        f.themed(QStringLiteral("diagnostics-connected"),
                 [&] { f.reveal(f.find(QStringLiteral("checklist"))); });
    }

    void theLeakTestScreenRunsAllThree() {
        Fixture f(true);
        QVERIFY(f.open(QStringLiteral("/diagnostics")));
        f.click(QStringLiteral("leakTestShortcut"));
        QTRY_COMPARE(f.app->router().location(), QStringLiteral("/diagnostics/leak-test"));
        // The new page must have come to rest before its cards are looked up and clicked.
        QVERIFY(f.app->settled());
        QVERIFY(!f.visible(QStringLiteral("leakSummary")));
        // The cards share button names, so each button is searched for inside its own card. This
        // one exists in the IP card too, but is shown only where the test needs a browser.
        QQuickItem *browser =
            findItem(f.find(QStringLiteral("webrtcCard")), QStringLiteral("openBrowserButton"));
        QVERIFY(browser && browser->isVisible());
        QVERIFY(
            !findItem(f.find(QStringLiteral("ipCard")), QStringLiteral("openBrowserButton"))->isVisible());
        f.themed(QStringLiteral("leak-test-idle"));

        f.click(QStringLiteral("runAllLeakTests"));
        // No single runs beside a run of all; the browser button stays.
        for (const char *card : {"ipCard", "dnsCard", "webrtcCard"})
            QTRY_VERIFY(
                !findItem(f.find(QString::fromLatin1(card)), QStringLiteral("runTestButton"))->isVisible());
        QVERIFY(browser->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(f.visible(QStringLiteral("leakSummary")), 15000);
        // A run that isn't clean must show both the count and the warning line; here one of the
        // three tests passes.
        QCOMPARE(f.text(QStringLiteral("leakSummaryCount")), QStringLiteral("1/3 pruebas pasaron"));
        QCOMPARE(f.text(QStringLiteral("leakSummaryLine")),
                 QStringLiteral("Algunas pruebas fallaron — tu conexión puede tener fugas"));
        f.themed(QStringLiteral("leak-test-done"), [&] { f.reveal(f.find(QStringLiteral("dnsCard"))); });

        // Uses the button found in the WebRTC card, since a lookup by name alone could return the
        // hidden one of another card.
        f.reveal(browser);
        f.app->click(browser);
        QTRY_COMPARE(f.opened.size(), 1);
        QCOMPARE(f.opened.first(), f.sim.url("/webrtc"));
    }

    // Both screens share item names and button texts, so one test body serves them; the rows
    // differ in route, expected headline and screenshot prefix.
    void theDnsAndIpv6ScreensRunTheirChecks_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("shot");
        QTest::newRow("dns") << "/settings/dns-leak-test"
                             << "Fuga detectada"
                             << "dns-leak";
        QTest::newRow("ipv6") << "/settings/ipv6-leak-test"
                              << "Fuga IPv6 detectada"
                              << "ipv6-leak";
    }
    // Takes a screen through idle, running and done while connected, then runs it again
    // disconnected. The start button's text follows each stage: "Iniciar prueba", "Ejecutando
    // prueba..." and "Ejecutar de nuevo".
    void theDnsAndIpv6ScreensRunTheirChecks() {
        QFETCH(QString, route);
        QFETCH(QString, headline);
        QFETCH(QString, shot);
        Fixture f(true);
        QVERIFY(f.open(route));
        QCOMPARE(f.text(QStringLiteral("leakStartButton")), QStringLiteral("Iniciar prueba"));
        QVERIFY(!f.visible(QStringLiteral("leakResultCard")));
        f.themed(shot + QStringLiteral("-idle"));
        f.click(QStringLiteral("leakStartButton"));
        QTRY_VERIFY(f.visible(QStringLiteral("leakSteps")));
        QCOMPARE(f.text(QStringLiteral("leakStartButton")), QStringLiteral("Ejecutando prueba..."));
        QTRY_VERIFY_WITH_TIMEOUT(f.visible(QStringLiteral("leakResultCard")), 10000);
        QCOMPARE(f.text(QStringLiteral("leakHeadline")), headline);
        QCOMPARE(f.text(QStringLiteral("leakStartButton")), QStringLiteral("Ejecutar de nuevo"));
        f.themed(shot + QStringLiteral("-done"));

        // Disconnected the same check reports no verdict either way.
        f.connection->value = {};
        f.click(QStringLiteral("leakStartButton"));
        // Waits for the headline as well as the card, because a card left from the first run could
        // satisfy the visibility check before the new result is in.
        QTRY_VERIFY_WITH_TIMEOUT(f.text(QStringLiteral("leakHeadline")) == QStringLiteral("Sin verificar") &&
                                     f.visible(QStringLiteral("leakResultCard")),
                                 10000);
        f.themed(shot + QStringLiteral("-disconnected"));
    }

    // Tab reaches the checklist's button and the leak shortcut from the top of the tab.
    void theDiagnosticsTabIsReachedByKeyboard() {
        Fixture f(false);
        QVERIFY(f.open(QStringLiteral("/diagnostics")));
        // Starts from a known control with the Tab reason, so focus behaves as if the user had
        // arrived by keyboard.
        f.find(QStringLiteral("speedStartButton"))->forceActiveFocus(Qt::TabFocusReason);
        QStringList reached;
        // Notes the focused item before each Tab, so the starting button counts as the first of
        // the twelve. Every stop must have an accessible name, or a screen reader would have
        // nothing to announce.
        for (int i = 0; i < 12; ++i) {
            QQuickItem *focus = f.app->view->activeFocusItem();
            QVERIFY(focus);
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(focus);
            QVERIFY2(a11y && !a11y->text(QAccessible::Name).isEmpty(), focus->metaObject()->className());
            reached << focus->objectName();
            QTest::keyClick(f.app->view.get(), Qt::Key_Tab);
        }
        // These two checks come before the loop below, which keeps pressing Tab until it meets
        // runAllButton and so relies on Tab reaching it.
        QVERIFY2(reached.contains(QStringLiteral("leakTestShortcut")), qPrintable(reached.join(',')));
        QVERIFY2(reached.contains(QStringLiteral("runAllButton")), qPrintable(reached.join(',')));
        // Enter on the focused run button starts the checklist.
        while (f.app->view->activeFocusItem()->objectName() != QLatin1String("runAllButton"))
            QTest::keyClick(f.app->view.get(), Qt::Key_Tab);
        QTest::keyClick(f.app->view.get(), Qt::Key_Return);
        QTRY_VERIFY(f.controller<DiagnosticsController>()->running());
        // Lets the run end before the fixture is torn down, and shows that a run started by key
        // also completes.
        QTRY_VERIFY_WITH_TIMEOUT(f.controller<DiagnosticsController>()->finished(), 20000);
    }

    // In a short window the pages scroll; Tab and Shift+Tab bring every control they reach into
    // view, results and summary shown.
    void tabKeepsTheFocusInSight_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("run");   // the button that fills the page with results
        QTest::addColumn<QString>("shown"); // shown once they are all in
        QTest::newRow("diagnostics") << "/diagnostics"
                                     << "runAllButton"
                                     << "sendReportButton";
        QTest::newRow("leak test") << "/diagnostics/leak-test"
                                   << "runAllLeakTests"
                                   << "leakSummary";
        QTest::newRow("dns leak") << "/settings/dns-leak-test"
                                  << "leakStartButton"
                                  << "leakResultCard";
    }
    void tabKeepsTheFocusInSight() {
        QFETCH(QString, location);
        QFETCH(QString, run);
        QFETCH(QString, shown);
        Fixture f(true);
        // 420 pixels instead of the usual 900, so the filled pages are taller than the window and
        // focus has to scroll them.
        QVERIFY(f.open(location, 420));
        f.click(run);
        // The result item may show while the run is still closing, so the button must also have
        // left its busy state before the walk starts.
        QTRY_VERIFY_WITH_TIMEOUT(f.visible(shown) && !f.find(run)->property("busy").toBool(), 20000);
        QTest::qWait(400); // the last cards' colour and size changes
        // Collects the controls that had focus while out of view over 24 steps; the list must be
        // empty, and its names become the failure message.
        const QStringList hidden = tabWalkOutOfSight(f.app->view.get(), 24);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestDiagnosticsScreens)
#include "tst_diagnostics_screens.moc"
