/*
 * Drives the home screen's controller through taps, swipes, status changes and timed prompts, with
 * fakes in place of the connection, frames and haptics and a clock moved by hand. The Home fixture
 * owns them all: a test sets the connection and preferences, calls open(), acts, then lets queued
 * work run with settle() or moves time with advance(). Outcomes are read from the fake
 * connection's call log, the snackbar queue, the haptics played, the stored preferences and the
 * controller's signals. Delays are checked one millisecond before they end and again when they
 * end, without real waiting.
 */
#include "core/async/manual_clock.h"
#include "core/async/manual_frame_scheduler.h"
#include "core/l10n/app_strings.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/home/providers/dashboard_mode_notifier.h"
#include "features/home/providers/home_controller.h"
#include "shared/services/snackbar_queue.h"
#include "shared/services/tutorial_target_registry.h"
#include "support/fake_home_connection.h"
#include "support/recording_haptics.h"
#include "support/test_support.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using State = VpnConnectionState;

namespace {

// Only the id varies: server("S1") is named "Server S1" with host "S1.example.test". The id is
// also what the call log shows, as in "connect S1 WireGuard".
ServerModel server(const QString &id) {
    return ServerModel::fromJson(QJsonObject{{"id", id},
                                             {"name", QStringLiteral("Server ") + id},
                                             {"country", "Germany"},
                                             {"countryCode", "DE"},
                                             {"hostname", id + QStringLiteral(".example.test")}});
}

class Targets : public TutorialTargetRegistry {};

// The home screen's controller over fakes, opened and closed by the test.
struct Home {
    // Members are built in this order and destroyed in reverse, so it matters: prefs needs the
    // path from dir, snackbars needs the clock, and the screen must go before the services it was
    // given.
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeHomeConnection connection;
    ManualFrameScheduler frames;
    RecordingHaptics haptics;
    SnackbarQueue snackbars{clock};
    Targets targets;
    std::unique_ptr<DashboardModeNotifier> mode;
    std::unique_ptr<HomeController> screen;
    const QColor muted{0xFF6B6B80};

    // The mode is created on the first open, not with the fixture, so a test can store a layout
    // preference beforehand and have it read. Later calls keep that mode and replace the screen,
    // which plays a new visit; the new controller is built before the old one is destroyed.
    void open() {
        if (!mode)
            mode = std::make_unique<DashboardModeNotifier>(*prefs);
        screen = std::make_unique<HomeController>(HomeController::Services{
            connection, *mode, *prefs, clock, frames, haptics, snackbars, targets, [this] { return muted; }});
    }
    // Destroys the controller while the fakes live on, so a test can keep moving the clock or
    // sending messages and see that nothing reaches a closed screen.
    void close() { screen.reset(); }
    // Events are processed before the step so that work already queued can set its timers at the
    // present time, and after it so that whatever those timers released has run before the test
    // looks.
    void advance(std::chrono::milliseconds by) {
        QCoreApplication::processEvents();
        clock.advance(by);
        QCoreApplication::processEvents();
    }
    // Runs queued work without moving the clock. One round is not enough when a handler queues
    // another step, so five are made; a chain longer than that would need more.
    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

class TestHomeController : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests. The expected snackbar and tutorial texts are English, so
    // the language must not depend on the machine.
    void initTestCase() { AppStrings::setCurrentLanguage(QStringLiteral("en")); }

    // One row for each decision a tap can lead to, with the exact entry expected in the
    // connection's call log; an empty string means no call at all. After an error the log shows
    // "switch", not "connect", and only a best-server search in the simple layout brings up the
    // narrative.
    void tapDecision_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("hasServer");
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("narrative");

        QTest::newRow("connected disconnects")
            << State::Connected << true << true << "disconnect user" << false;
        QTest::newRow("error retries the failed server")
            << State::Error << true << true << "switch S1 Hysteria2" << false;
        QTest::newRow("error without a server disconnects")
            << State::Error << false << false << "disconnect user" << false;
        QTest::newRow("disconnected, no server, simple: best server with narrative")
            << State::Disconnected << false << true << "autoConnect" << true;
        QTest::newRow("disconnected, no server, detailed: no narrative")
            << State::Disconnected << false << false << "autoConnect" << false;
        QTest::newRow("disconnected with a server connects to it")
            << State::Disconnected << true << false << "connect S1 Hysteria2" << false;
        QTest::newRow("connecting does nothing") << State::Connecting << true << true << "" << false;
        QTest::newRow("disconnecting does nothing") << State::Disconnecting << false << true << "" << false;
    }
    void tapDecision() {
        QFETCH(State, state);
        QFETCH(bool, hasServer);
        QFETCH(bool, simple);
        QFETCH(QString, call);
        QFETCH(bool, narrative);

        Home home;
        // Has to be stored before open(), which creates the mode from the preferences.
        runTask(home.prefs->set(Prefs::dashboardModeSimple, simple));
        // Written straight into the fake without sending a status, so the tap must read the
        // connection's present state, not one the screen was told of.
        home.connection.current.state = state;
        home.connection.current.selectedProtocol = VpnProtocol::Hysteria2;
        if (hasServer)
            home.connection.current.selectedServer = server(QStringLiteral("S1"));
        home.open();
        QSignalSpy starting(home.screen.get(), &HomeController::connectionStarting);

        home.screen->handleConnectionTap();
        home.settle();

        // The whole log is compared, so an extra call fails as well as a wrong one.
        QCOMPARE(home.connection.calls, call.isEmpty() ? QStringList() : QStringList{call});
        QCOMPARE(home.screen->showNarrative(), narrative);
        // The signal belongs to attempts that begin from Disconnected, with or without a server;
        // the retry after an error does not send it.
        QCOMPARE(starting.count(), state == State::Disconnected ? 1 : 0);
    }

    // The snackbars, haptics and background follow a scripted stream of statuses.
    void stateChangesDriveSnackbarsHapticsAndBackground() {
        Home home;
        home.open();
        QCOMPARE(home.screen->wavesRunning(), false);

        // Opening disconnected: a first notification that keeps "disconnected" says nothing.
        home.connection.drive(State::Disconnected);
        QVERIFY(!home.snackbars.showing());
        QVERIFY(home.haptics.played.isEmpty());

        home.connection.drive(State::Connecting);
        QVERIFY(!home.snackbars.showing());
        QCOMPARE(home.screen->wavesRunning(), true);
        // The two background effects differ while connecting: the waves already run, but the glow
        // waits for Connected.
        QCOMPARE(home.screen->glowLit(), false);

        home.connection.drive(State::Connected, QStringLiteral("Frankfurt"));
        QCOMPARE(home.snackbars.text(), QStringLiteral("Connected to Frankfurt"));
        QCOMPARE(home.snackbars.background(), QColor(0xFF00E676));
        QCOMPARE(home.screen->wavesRunning(), true);
        QCOMPARE(home.screen->glowLit(), true);

        // Another field of the same state: the snackbar stays, nothing new is played.
        home.advance(1000ms);
        // Had this repeated status shown the snackbar again, its time would start over and it
        // would still be visible at 3000 ms (1000 + 1999 + 1), where the check below wants it
        // gone.
        home.connection.drive(State::Connected, QStringLiteral("Frankfurt"));
        QCOMPARE(home.snackbars.text(), QStringLiteral("Connected to Frankfurt"));
        home.advance(1999ms);
        QVERIFY(home.snackbars.showing());
        home.advance(1ms);
        QVERIFY(!home.snackbars.showing()); // 3 s in all

        home.connection.drive(State::Connected, QStringLiteral("Frankfurt"));
        // Shown by other code, not by the controller, to prove that a change of state clears the
        // queue whoever filled it.
        home.snackbars.show(Snackbar(QStringLiteral("someone else's")));
        home.connection.drive(State::Disconnecting);
        QVERIFY2(!home.snackbars.showing(), "a change of state clears the snackbars");

        home.connection.drive(State::Disconnected);
        QCOMPARE(home.snackbars.text(), QStringLiteral("Disconnected"));
        QCOMPARE(home.snackbars.background(), home.muted);
        QCOMPARE(home.screen->wavesRunning(), false);
        QCOMPARE(home.screen->glowLit(), false);
        home.advance(2000ms);
        QVERIFY(!home.snackbars.showing());

        home.connection.drive(State::Error);
        QVERIFY(!home.snackbars.showing());
        QCOMPARE(home.screen->glowLit(), false);

        // Five changes of state were driven but only three haptics are expected, in this order.
        // The repeated Connected statuses and the opening Disconnected add none.
        QCOMPARE(home.haptics.played,
                 (QList<Haptics::Kind>{Haptics::Medium, Haptics::Light, Haptics::Vibrate}));
        home.advance(5000ms); // let the rating bookkeeping finish
    }

    void connectedWithoutServerNameSaysVpn() {
        Home home;
        home.open();
        home.connection.drive(State::Connected);
        QCOMPARE(home.snackbars.text(), QStringLiteral("Connected to VPN"));
    }

    // The state recorded by the screen starts as "disconnected", whatever the connection does.
    void disconnectRightAfterOpeningShowsNothing() {
        Home home;
        // If the screen took its first state from the connection, going from Error to Disconnected
        // would count as a change and show "Disconnected".
        home.connection.current.state = State::Error;
        home.open();
        home.connection.drive(State::Disconnected);
        QVERIFY(!home.snackbars.showing());
        QVERIFY(home.haptics.played.isEmpty());
    }

    void narrativeEndsWhenTheAttemptSettles_data() {
        QTest::addColumn<State>("settled");
        QTest::addColumn<bool>("shown");
        QTest::newRow("connecting keeps it") << State::Connecting << true;
        QTest::newRow("connected ends it") << State::Connected << false;
        QTest::newRow("error ends it") << State::Error << false;
    }
    void narrativeEndsWhenTheAttemptSettles() {
        QFETCH(State, settled);
        QFETCH(bool, shown);
        Home home;
        home.open();
        // A fresh preference file means the simple layout and no server is selected, so this tap
        // takes the path that turns the narrative on.
        home.screen->handleConnectionTap();
        home.settle();
        QVERIFY(home.screen->showNarrative());
        home.connection.drive(State::Connecting);
        // For the first row this is a second Connecting in a row, which must not end the narrative
        // either.
        home.connection.drive(settled);
        QCOMPARE(home.screen->showNarrative(), shown);
        home.advance(5000ms);
    }

    // A reconnect is two calls with a pause of 500 ms between them: at 499 ms the log holds only
    // the disconnect, one millisecond later the connect follows with the same server and protocol.
    // The disconnect is logged as "disconnect app", where a plain tap gives "disconnect user".
    void doubleTapReconnectsToTheServerTakenBeforeTheDisconnect() {
        Home home;
        home.connection.current = {State::Connected, QStringLiteral("Server S1"),
                                   server(QStringLiteral("S1")), VpnProtocol::Wireguard};
        home.open();

        home.screen->handleDoubleTapReconnect();
        home.settle();
        QCOMPARE(home.haptics.played, QList<Haptics::Kind>{Haptics::Medium});
        QCOMPARE(home.connection.calls, QStringList{QStringLiteral("disconnect app")});
        home.advance(499ms);
        QCOMPARE(home.connection.calls.size(), 1);
        home.advance(1ms);
        home.settle();
        QCOMPARE(home.connection.calls,
                 (QStringList{QStringLiteral("disconnect app"), QStringLiteral("connect S1 WireGuard")}));
    }

    // With nothing to reconnect to, the connection must not be dropped either, so the log stays
    // empty although the state is Connected.
    void doubleTapWithoutServerOnlyGivesTheHaptic() {
        Home home;
        home.connection.current.state = State::Connected;
        home.open();
        home.screen->handleDoubleTapReconnect();
        home.settle();
        QCOMPARE(home.haptics.played, QList<Haptics::Kind>{Haptics::Medium});
        QVERIFY(home.connection.calls.isEmpty());
    }

    void doubleTapStopsWhenTheScreenCloses() {
        Home home;
        home.connection.current = {State::Connected, {}, server(QStringLiteral("S1")), VpnProtocol::Auto};
        home.open();
        home.screen->handleDoubleTapReconnect();
        home.settle();
        home.advance(200ms);
        // Closes 200 ms into the 500 ms pause. The clock then goes well past its end, and the
        // second half of the reconnect must not follow.
        home.close();
        home.advance(1000ms);
        QCOMPARE(home.connection.calls, QStringList{QStringLiteral("disconnect app")});
    }

    // A swipe to disconnect only asks: it sends a signal, and the call is made when
    // answerDisconnect(true) comes back. A swipe to connect acts at once. Each is ignored in the
    // state where it makes no sense.
    void swipes() {
        Home home;
        home.open();
        QSignalSpy confirm(home.screen.get(), &HomeController::disconnectConfirmationWanted);

        home.screen->handleSwipeDisconnect(); // disconnected: nothing
        QCOMPARE(confirm.count(), 0);
        // Changed without sending a status, so the swipe handlers are seen to ask the connection
        // itself.
        home.connection.current.state = State::Connected;
        home.screen->handleSwipeConnect(); // connected: nothing
        home.settle();
        QVERIFY(home.connection.calls.isEmpty());

        home.screen->handleSwipeDisconnect();
        QCOMPARE(confirm.count(), 1);
        // Exactly one haptic: the two ignored swipes above played nothing.
        QCOMPARE(home.haptics.played, QList<Haptics::Kind>{Haptics::Medium});
        home.screen->answerDisconnect(false); // Cancel or dismissed: the connection stays
        home.settle();
        QVERIFY(home.connection.calls.isEmpty());
        home.screen->answerDisconnect(true);
        home.settle();
        QCOMPARE(home.connection.calls, QStringList{QStringLiteral("disconnect user")});

        home.connection.current.state = State::Disconnected;
        home.screen->handleSwipeConnect();
        home.settle();
        QCOMPARE(home.connection.calls.last(), QStringLiteral("autoConnect"));
    }

    void reconnectMessagesFromTheFirstFrameUntilClosed() {
        Home home;
        home.open();
        home.connection.driveReconnectMessage(QStringLiteral("Reconectando..."));
        QVERIFY2(!home.snackbars.showing(), "not before the first frame");

        home.frames.pumpFrame();
        // Two snackbars, one showing and one waiting. The reconnect message must replace both,
        // hence the check that nothing is pending; otherwise it would wait its turn behind older
        // news.
        home.snackbars.show(Snackbar(QStringLiteral("older")));
        home.snackbars.show(Snackbar(QStringLiteral("queued")));
        home.connection.driveReconnectMessage(QStringLiteral("Reconectando..."));
        QCOMPARE(home.snackbars.text(), QStringLiteral("Reconectando..."));
        QCOMPARE(home.snackbars.pending(), 0);
        home.advance(2999ms);
        QVERIFY(home.snackbars.showing());
        home.advance(1ms);
        QVERIFY(!home.snackbars.showing());

        // The fake connection outlives the screen and can still send messages, so this checks that
        // closing ends the subscription.
        home.close();
        home.connection.driveReconnectMessage(QStringLiteral("Reconectando..."));
        QVERIFY(!home.snackbars.showing());
    }

    void changelogOneSecondAfterTheFirstFrame() {
        Home home;
        home.open();
        QSignalSpy changelog(home.screen.get(), &HomeController::changelogWanted);
        // Time before the first frame does not count: after 2 s without one, the full second still
        // has to pass once the frame is pumped. No tutorial targets are attached, so no walk holds
        // the sheet back.
        home.advance(2000ms);
        QCOMPARE(changelog.count(), 0); // no frame yet
        home.frames.pumpFrame();
        home.advance(999ms);
        QCOMPARE(changelog.count(), 0);
        home.advance(1ms);
        QCOMPARE(changelog.count(), 1);

        // Leaving within the second: nothing.
        home.open();
        QSignalSpy again(home.screen.get(), &HomeController::changelogWanted);
        home.frames.pumpFrame();
        home.advance(500ms);
        home.close();
        home.advance(1000ms);
        QCOMPARE(again.count(), 0);
    }

    // The coach marks (at 0.5 s) and the what's-new sheet (at 1 s) never show at once: a sheet
    // due while the walk shows opens when the walk ends; a screen closed first opens neither.
    void changelogWaitsForTheCoachMarks_data() {
        QTest::addColumn<bool>("walkDone");
        QTest::addColumn<int>("walkEndsAt"); // ms after the first frame; -1: never
        QTest::addColumn<int>("closedAt");   // -1: stays open
        QTest::addColumn<int>("expectedAt"); // when the sheet is asked for; -1: never

        // Example: in the third row the walk starts at 500 ms and the sheet falls due at 1000, but
        // it is held until the walk ends at 2500. In the second the walk ends at 800, before the
        // sheet is due, so the sheet keeps its usual time.
        QTest::newRow("walk done before: one second") << true << -1 << -1 << 1000;
        QTest::newRow("walk ended within the second") << false << 800 << -1 << 1000;
        QTest::newRow("walk still showing: at its end") << false << 2500 << -1 << 2500;
        QTest::newRow("screen closed during the walk") << false << -1 << 1500 << -1;
    }
    void changelogWaitsForTheCoachMarks() {
        QFETCH(bool, walkDone);
        QFETCH(int, walkEndsAt);
        QFETCH(int, closedAt);
        QFETCH(int, expectedAt);

        // The window and the button are declared before Home so that they are destroyed after it,
        // as the registry is given a pointer to the button.
        QQuickWindow window;
        QQuickItem gear(window.contentItem());
        gear.setSize(QSizeF(48, 48));
        Home home;
        runTask(home.prefs->set(Prefs::tutorialDone, walkDone));
        home.targets.attach(QStringLiteral("tutorial_settings"), &gear);
        home.open();
        QSignalSpy tutorial(home.screen.get(), &HomeController::tutorialWanted);
        QSignalSpy changelog(home.screen.get(), &HomeController::changelogWanted);
        home.frames.pumpFrame();

        int askedAt = -1;
        bool overlapped = false;
        // Moves in steps of 100 ms, so the times in the rows must be multiples of 100. The loop
        // also stops once the screen is closed, because the body calls through home.screen.
        for (int t = 100; t <= 4000 && home.screen; t += 100) {
            home.advance(100ms);
            bool walkShowing = tutorial.count() > 0 && (walkEndsAt < 0 || t < walkEndsAt);
            // The walk is ended before the signal count is read, so a sheet opened by
            // tutorialFinished() is recorded at this same time and not as an overlap.
            if (t == walkEndsAt) {
                home.screen->tutorialFinished();
                walkShowing = false;
            }
            // Only the first request is recorded, together with whether the walk was still on
            // screen at that moment.
            if (askedAt < 0 && changelog.count() > 0) {
                askedAt = t;
                overlapped = walkShowing;
            }
            if (t == closedAt)
                home.close();
        }
        QCOMPARE(tutorial.count(), walkDone ? 0 : 1);
        QCOMPARE(askedAt, expectedAt);
        QVERIFY(!overlapped);
        QVERIFY(changelog.count() <= 1);
    }

    void ratingPromptTwoSecondsAfterTheFifthConnectionOfAWeek() {
        Home home;
        // Four are stored, so the connection driven below is the fifth.
        runTask(home.prefs->set(Prefs::successfulConnections, 4));
        // The date is taken from the manual clock, eight days back, so that the week has passed
        // whatever the real date is. It is written as local time with milliseconds, in the same
        // form as the literal in the next test.
        runTask(home.prefs->set(Prefs::firstLaunchDate,
                                home.clock.wallNow().addDays(-8).toLocalTime().toString(Qt::ISODateWithMs)));
        home.open();
        QSignalSpy prompt(home.screen.get(), &HomeController::ratingPromptWanted);

        home.connection.drive(State::Connected);
        // The counter is written by queued work, so it has to run before the preference is read.
        // The clock stands still meanwhile, which leaves the full 2 s to measure.
        home.settle();
        QCOMPARE(home.prefs->get(Prefs::successfulConnections), 5);
        home.advance(1999ms);
        QCOMPARE(prompt.count(), 0);
        QVERIFY(!home.prefs->get(Prefs::ratingPrompted));
        home.advance(1ms);
        home.settle();
        QCOMPARE(prompt.count(), 1);
        QVERIFY2(home.prefs->get(Prefs::ratingPrompted), "marked before the sheet opens");

        // Asked once: the next connection only counts.
        home.connection.drive(State::Disconnected);
        home.connection.drive(State::Connected);
        home.advance(3000ms);
        home.settle();
        QCOMPARE(prompt.count(), 1);
        QCOMPARE(home.prefs->get(Prefs::successfulConnections), 6);
    }

    void ratingPromptNotOpenedWhenTheScreenClosesFirst() {
        Home home;
        runTask(home.prefs->set(Prefs::successfulConnections, 9));
        runTask(home.prefs->set(Prefs::firstLaunchDate, QStringLiteral("2020-01-01T10:00:00.000")));
        home.open();
        home.connection.drive(State::Connected);
        home.settle();
        home.advance(1000ms);
        // Half of the 2 s wait is over. The mark must stay unset, because it would record a
        // question that the user never saw.
        home.close();
        home.advance(2000ms);
        home.settle();
        QVERIFY(!home.prefs->get(Prefs::ratingPrompted));
    }

    // In the simple layout only the settings button is on screen: the walk has that one step.
    void tutorialShowsTheStepsOnScreenHalfASecondAfterTheFirstFrame() {
        QQuickWindow window;
        window.resize(400, 400);
        QQuickItem gear(window.contentItem());
        gear.setSize(QSizeF(48, 48));
        QQuickItem hiddenCard(window.contentItem());
        hiddenCard.setSize(QSizeF(200, 56));
        hiddenCard.setVisible(false);

        Home home;
        home.targets.attach(QStringLiteral("tutorial_settings"), &gear);
        home.targets.attach(QStringLiteral("tutorial_server"), &hiddenCard);
        home.open();
        QSignalSpy tutorial(home.screen.get(), &HomeController::tutorialWanted);
        home.frames.pumpFrame();
        home.advance(499ms);
        QCOMPARE(tutorial.count(), 0);
        home.advance(1ms);
        QCOMPARE(tutorial.count(), 1);
        // First emission, first argument: the list of steps, each a map with the target's name and
        // the texts to show.
        const QVariantList steps = tutorial.at(0).at(0).toList();
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.at(0).toMap().value("target").toString(), QStringLiteral("tutorial_settings"));
        QCOMPARE(steps.at(0).toMap().value("title").toString(), QStringLiteral("Customize your VPN"));

        // Showing the walk does not mark it as done; only tutorialFinished() does, and the write
        // needs settle() before it can be read.
        QVERIFY(!home.prefs->get(Prefs::tutorialDone));
        home.screen->tutorialFinished();
        home.settle();
        QVERIFY(home.prefs->get(Prefs::tutorialDone));

        // Done: the next visit shows nothing and keeps no timer.
        home.open();
        QSignalSpy again(home.screen.get(), &HomeController::tutorialWanted);
        home.frames.pumpFrame();
        home.advance(600ms);
        QCOMPARE(again.count(), 0);
    }

    void tutorialNotShownWhenTheScreenClosesWithinTheDelay() {
        QQuickWindow window;
        QQuickItem gear(window.contentItem());
        gear.setSize(QSizeF(48, 48));
        Home home;
        home.targets.attach(QStringLiteral("tutorial_settings"), &gear);
        home.open();
        QSignalSpy tutorial(home.screen.get(), &HomeController::tutorialWanted);
        home.frames.pumpFrame();
        home.advance(300ms);
        // Closed at 300 of the 500 ms. The walk was never shown, so it must not be marked as done.
        home.close();
        home.advance(500ms);
        QCOMPARE(tutorial.count(), 0);
        QVERIFY(!home.prefs->get(Prefs::tutorialDone));
    }

    // When the engine is missing, a tap stops halfway: the controller sends engineDownloadWanted
    // and waits for engineDownloadFinished. An empty path means cancelled, which ends the
    // narrative and connects nothing. A real path is passed to the connection first and only then
    // does autoConnect follow.
    void engineDownloadCancelledEndsTheAttempt() {
        Home home;
        home.connection.needsDownload = true;
        home.open();
        QSignalSpy wanted(home.screen.get(), &HomeController::engineDownloadWanted);
        home.screen->handleConnectionTap();
        home.settle();
        QCOMPARE(wanted.count(), 1);
        QVERIFY(home.screen->showNarrative());
        home.screen->engineDownloadFinished(QString());
        home.settle();
        QVERIFY(home.connection.calls.isEmpty());
        QVERIFY(!home.screen->showNarrative());

        home.screen->handleConnectionTap();
        home.settle();
        home.screen->engineDownloadFinished(QStringLiteral("/opt/engine"));
        home.settle();
        QCOMPARE(home.connection.calls,
                 (QStringList{QStringLiteral("xrayPath /opt/engine"), QStringLiteral("autoConnect")}));

        // A screen closed while the sheet is open connects nothing.
        home.screen->handleConnectionTap();
        home.settle();
        home.close();
        home.settle();
        // Still the two calls of the attempt before; the third tap added none.
        QCOMPARE(home.connection.calls.size(), 2);
    }

    void pullToRefreshSpinsUntilTheListIsReloaded() {
        Home home;
        // Keeps the fake's refresh unfinished until finishRefresh(), so the spinning state can be
        // observed and a second pull can arrive during it.
        home.connection.holdRefresh = true;
        home.open();
        home.screen->handleRefresh();
        home.settle();
        QVERIFY(home.screen->refreshing());
        home.screen->handleRefresh(); // a second pull while spinning starts nothing
        home.settle();
        QCOMPARE(home.connection.calls, QStringList{QStringLiteral("refresh")});
        home.connection.finishRefresh();
        home.settle();
        QVERIFY(!home.screen->refreshing());
    }
};

// Unlike a guiless main, this one creates a GUI application, which the tests with a QQuickWindow
// need.
QTEST_MAIN(TestHomeController)
#include "tst_home_controller.moc"
