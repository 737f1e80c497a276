// The simple home layout and the banners on small pages of their own, over the real connection
// notifier with a fake engine on a manual clock: the big button's gestures, the swipe detector,
// the error banner's retry, the status strip, streaming mode's capsule and banner, the one-time
// hint and the connection story.

#include "core/theme/system_color_scheme.h"
#include "features/connection/streaming_mode_notifier.h"
#include "shared/providers/theme_mode_notifier.h"
#include "support/app_view.h"
#include "support/connection_test_fixture.h"
#include "support/recording_haptics.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using State = VpnConnectionState;

namespace {
// Both loads get the same number, so the order of two servers by load does not depend on how CPU
// and RAM are weighed.
QJsonObject hyServer(const QString &id, double load) {
    QJsonObject o = ConnectionFixture::serverJson(id);
    o[QStringLiteral("protocols")] = QJsonArray{QStringLiteral("vless"), QStringLiteral("hysteria2")};
    o[QStringLiteral("cpuLoad")] = load;
    o[QStringLiteral("ramLoad")] = load;
    return o;
}
} // namespace

// Each test builds a small QML page from a string with show(), drives it with mouse or keys, and
// reads the result from the page's counters, the recorded haptics or the connection notifier. QML
// animations and pauses run in real time, while the connection runs on the fixture's manual clock,
// so a test may need both qWait and advance.
class TestSimpleHome : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ConnectionFixture> m_f;
    // Holds plain pointers to objects owned by m_f, so it has to go before m_f does.
    std::unique_ptr<AppScope> m_scope;
    // Owned by the scope and valid only until cleanup() resets it. init() makes a new recorder
    // each time, so the list of played haptics starts empty for every test and data row.
    RecordingHaptics *m_haptics = nullptr;

    ConnectionNotifier &connection() { return *m_f->notifier; }

    // A page holding `body`; `page.state` (int) and `page.account` are there to bind to.
    std::unique_ptr<QQuickView> show(const QByteArray &body, int width = 420, int height = 760) {
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
        // The root takes the window's size, so a body that fills its parent gets the width and
        // height passed to show().
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view->engine());
        // The body is placed inside a Rectangle with the id "page", so it must consist of members
        // of that Rectangle. Its handlers count into taps, doubleTaps, ups and downs, which C++
        // reads through prop().
        component.setData("import QtQuick\nimport Qorvane.App\nRectangle {\n    id: page\n"
                          "    color: Theme.current.pageBackground\n"
                          "    property int state: 0\n"
                          "    property var account\n"
                          "    property int taps: 0\n    property int doubleTaps: 0\n"
                          "    property int ups: 0\n    property int downs: 0\n" +
                              body + "\n}\n",
                          QUrl());
        // A mistake in the QML text gives null here. The reason is printed, and the caller's check
        // of the view then fails.
        QObject *root = component.create();
        if (!root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        view->setContent(QUrl(), &component, root);
        view->resize(width, height);
        view->show();
        // Mouse events and pictures need a window that is really on screen, so a page that is not
        // exposed in time counts as a failure.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }
    static QQuickItem *item(QQuickView &view, const char *name) {
        return findItem(view.contentItem(), QString::fromLatin1(name));
    }
    static QPoint centre(QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // A name the page does not have reads as 0, so a misspelt counter looks like one that was
    // never raised.
    static int prop(QQuickView &view, const char *name) { return view.rootObject()->property(name).toInt(); }
    void setTheme(const char *mode) {
        runTask(m_scope->get<ThemeModeNotifier>().setTheme(QVariant(QString::fromLatin1(mode))));
    }
    // Works only with QORVANE_SCREENSHOT_DIR set. The folder is not created here, so it must exist
    // beforehand.
    static void shot(QQuickView &view, const QString &name) {
        const QString dir = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(300);
        view.grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Looks the server up in the list that init() has loaded. An unknown id, or a list that was
    // never loaded, leaves the optional empty and marks the test as failed, but the test body
    // still goes on after the call.
    void connectTo(const QString &id, VpnProtocol protocol) {
        std::optional<ServerModel> server;
        for (const ServerModel &s : m_f->servers->currentList().value_or(QList<ServerModel>{})) {
            if (s.id == id)
                server = s;
        }
        QVERIFY(server);
        m_f->drive(connection().connect(*server, protocol));
    }

private slots:
    // Runs before each test and each data row. The language and the server list are set before
    // anything reads them, and the scope is filled only after the fixture has started, because it
    // takes pointers to the fixture's objects.
    void init() {
        m_f = std::make_unique<ConnectionFixture>();
        runTask(m_f->prefs->set(Prefs::appLanguage, QStringLiteral("en")));
        // de1 comes first in the list but fr1 carries less load, so picking the first server and
        // picking the least loaded one give different results.
        m_f->backend.servers =
            QJsonArray{hyServer(QStringLiteral("de1"), 20), hyServer(QStringLiteral("fr1"), 10)};
        m_f->start();
        m_f->drive(m_f->servers->refreshServers());
        m_scope = std::make_unique<AppScope>();
        // A plain pointer leaves the ownership with the fixture, while the unique_ptr overrides
        // below hand the object to the scope.
        m_scope->override<PreferenceStore>(m_f->prefs.get());
        m_scope->override<Clock>(&m_f->clock);
        m_scope->override<ConnectionNotifier>(m_f->notifier.get());
        m_scope->override<ServersNotifier>(m_f->servers.get());
        m_scope->override<KillSwitch>(m_f->killSwitch.get());
        m_scope->override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        auto haptics = std::make_unique<RecordingHaptics>();
        // The pointer must be taken before the move, since the unique_ptr is empty afterwards.
        m_haptics = haptics.get();
        m_scope->override<Haptics>(std::move(haptics));
        AppScope::setCurrent(m_scope.get());
    }
    void cleanup() {
        // Let every command started from QML end before the fixture goes.
        m_f->advance(30s);
        // The current scope is cleared first, then destroyed, and the fixture goes last, because
        // the scope still points into it.
        AppScope::setCurrent(nullptr);
        m_scope.reset();
        m_f.reset();
    }

    // As the row names show, the states are 0 disconnected, 1 connecting, 2 connected, 3
    // disconnecting and 4 error. Each row gives the expected counters and the exact list of
    // haptics.
    void bigButtonGestures_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("doubleTaps");
        QTest::addColumn<QList<Haptics::Kind>>("haptics");
        QTest::newRow("tap while disconnected")
            << 0 << false << 1 << 0 << QList<Haptics::Kind>{Haptics::Heavy};
        // Neither counter may rise: a double tap must not be taken for two single taps, nor for
        // one.
        QTest::newRow("double tap while disconnected does nothing")
            << 0 << true << 0 << 0 << QList<Haptics::Kind>{};
        QTest::newRow("tap while connected") << 2 << false << 1 << 0 << QList<Haptics::Kind>{Haptics::Medium};
        // The only state in which a double tap counts. It gives a single Medium haptic, not one
        // for each press.
        QTest::newRow("double tap while connected is not a tap")
            << 2 << true << 0 << 1 << QList<Haptics::Kind>{Haptics::Medium};
        QTest::newRow("tap in error (Retry)") << 4 << false << 1 << 0 << QList<Haptics::Kind>{Haptics::Heavy};
        QTest::newRow("double tap in error does nothing") << 4 << true << 0 << 0 << QList<Haptics::Kind>{};
        QTest::newRow("connecting ignores a tap") << 1 << false << 0 << 0 << QList<Haptics::Kind>{};
        QTest::newRow("disconnecting ignores a double tap") << 3 << true << 0 << 0 << QList<Haptics::Kind>{};
    }
    void bigButtonGestures() {
        QFETCH(int, state);
        QFETCH(bool, doubleClick);
        QFETCH(int, taps);
        QFETCH(int, doubleTaps);
        QFETCH(QList<Haptics::Kind>, haptics);
        // The status is a bare object with nothing but a state, so the layout is tested without a
        // connection. The double-tap window is cut to 60 ms to keep each row short.
        auto view = show(R"(
    SimpleDashboard {
        anchors.fill: parent
        status: ({ state: page.state })
        account: page.account
        button.doubleTapWindow: 60
        onTap: page.taps++
        onDoubleTap: page.doubleTaps++
    })");
        QVERIFY(view);
        view->rootObject()->setProperty("state", state);
        QQuickItem *area = item(*view, "simpleButtonArea");
        QVERIFY(area);
        if (doubleClick)
            QTest::mouseDClick(view.get(), Qt::LeftButton, {}, centre(area));
        else
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(area));
        // A single tap can be told from a double one only when the window has passed, so it is
        // reported late. The wait of 150 ms is real time and leaves a margin over the 60 ms.
        QTest::qWait(150); // past the double-tap window
        QCOMPARE(prop(*view, "taps"), taps);
        QCOMPARE(prop(*view, "doubleTaps"), doubleTaps);
        QCOMPARE(m_haptics->played, haptics);
    }

    void busyButtonDoesNotShrinkAndSaysWhatHappens() {
        auto view = show(R"(
    SimpleDashboard { anchors.fill: parent; status: ({ state: page.state }); account: page.account })");
        QVERIFY(view);
        view->rootObject()->setProperty("state", 3);
        QQuickItem *area = item(*view, "simpleButtonArea");
        // The button is held down for 150 ms, so a shrinking animation would have time to change
        // the scale before it is read.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(area));
        QTest::qWait(150);
        QCOMPARE(item(*view, "simpleButtonSquare")->scale(), 1.0);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(area));
        QCOMPARE(item(*view, "simpleButtonLabel")->property("text").toString(),
                 QStringLiteral("Disconnecting"));
        QCOMPARE(item(*view, "simpleStatusText")->property("text").toString(),
                 QStringLiteral("Disconnecting"));
    }

    void flingsAreReportedAndInnerTapsKept() {
        auto view = show(R"(
    VpnSwipeDetector {
        anchors.fill: parent
        onSwipeUp: page.ups++
        onSwipeDown: page.downs++
        Rectangle {
            objectName: "inner"; x: 100; y: 300; width: 200; height: 120; color: "gray"
            MouseArea { anchors.fill: parent; onClicked: page.taps++ }
        }
    })");
        QVERIFY(view);
        QQuickItem *inner = item(*view, "inner");
        const QPoint start = centre(inner);

        // A quick flick up, started on the inner control.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
        // Eight steps of 8 px make 64 px in about 16 ms, fast enough to count as a fling.
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(view.get(), start - QPoint(0, 8 * i), 2);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start - QPoint(0, 64), 2);
        QCOMPARE(prop(*view, "ups"), 1);
        // The press began on the inner control, but the swipe takes the gesture over, so no click
        // may arrive there.
        QCOMPARE(prop(*view, "taps"), 0);
        QTRY_COMPARE(item(*view, "swipeContent")->y(), 0.0);

        // A slow long drag down does nothing.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
        // Twelve steps of 5 px at 40 ms make 60 px in 480 ms, about 125 px per second. The
        // distance is nearly that of the flick, so speed is what tells them apart. The content
        // moves only 20 px of those 60.
        for (int i = 1; i <= 12; ++i)
            QTest::mouseMove(view.get(), start + QPoint(0, 5 * i), 40);
        QCOMPARE(item(*view, "swipeContent")->y(), 20.0); // followed the finger, clamped
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start + QPoint(0, 60), 40);
        QCOMPARE(prop(*view, "downs"), 0);
        QCOMPARE(prop(*view, "ups"), 1);
        // The slow drag also ticks, although it reports no swipe.
        QCOMPARE(m_haptics->played,
                 (QList<Haptics::Kind>{Haptics::Light, Haptics::Light})); // one tick per drag

        // A tap still reaches the control inside.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, start);
        QCOMPARE(prop(*view, "taps"), 1);
        // The sum is still the single upward flick from the beginning, so the tap was not counted
        // as a swipe.
        QCOMPARE(prop(*view, "ups") + prop(*view, "downs"), 1);
    }

    // The banner's retry goes back to the same server with the same protocol.
    void errorBannerRetryReconnectsToTheSameServer() {
        // The protocol is named instead of left on Auto, so a retry that lost the user's choice
        // would show in the comparison below.
        connectTo(QStringLiteral("fr1"), VpnProtocol::Hysteria2);
        QCOMPARE(connection().status().state, State::Connected);
        // The engine's own wording goes in here, and the banner must show the app's text for it,
        // "The connection timed out".
        m_f->engine.dropTunnel(QStringLiteral("Connection timed out"));
        m_f->advance(10s);
        QCOMPARE(connection().status().state, State::Error);
        auto view = show(R"(
    ErrorBanner {
        x: 16; y: 40; width: 380
        message: Connection.status.errorMessage
        onRetry: Connection.retryConnection()
        onChangeServer: page.taps++
    })");
        QVERIFY(view);
        QCOMPARE(item(*view, "errorBannerText")->property("text").toString(),
                 QStringLiteral("The connection timed out"));
        // Remembered so that the test can show that the retry reached the engine. Only an increase
        // is asked for, not an exact number of attempts.
        const qsizetype before = m_f->engine.connectArgs.size();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(item(*view, "errorBannerRetry")));
        m_f->advance(10s);
        QCOMPARE(connection().status().state, State::Connected);
        QCOMPARE(connection().status().selectedServer->id, QStringLiteral("fr1"));
        QCOMPARE(connection().status().selectedProtocol, VpnProtocol::Hysteria2);
        QVERIFY(m_f->engine.connectArgs.size() > before);
        // Changing the server is only signalled to the page, which counts it as a tap. The banner
        // does not pick a server itself.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(item(*view, "errorBannerChangeServer")));
        QCOMPARE(prop(*view, "taps"), 1);
    }

    void errorTextIsShownAsPlainText() {
        auto view = show(R"(
    ErrorBanner { x: 16; y: 40; width: 380; message: "<b>bold</b> & <a href='x'>link</a>" })");
        QVERIFY(view);
        QQuickItem *text = item(*view, "errorBannerText");
        // A QML Text detects markup by default and would render this string as bold text with a
        // link. Plain text shows the characters as they are.
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(text->property("text").toString(), QStringLiteral("<b>bold</b> & <a href='x'>link</a>"));
    }

    void statusStripFollowsTheConnectionAndOnlyItsChevronGoesHome() {
        auto view = show(R"(
    PersistentStatusBanner { id: strip; width: parent.width; onTapped: page.taps++ })");
        QVERIFY(view);
        QQuickItem *strip = item(*view, "persistentStatusBanner");
        // Without a connection the strip has no height, so it takes no room on the page.
        QCOMPARE(strip->implicitHeight(), 0.0);
        connectTo(QStringLiteral("de1"), VpnProtocol::Auto);
        QCOMPARE(strip->implicitHeight(), 40.0);
        QCOMPARE(item(*view, "stripText")->property("text").toString(),
                 QStringLiteral("Protected · Server de1"));
        // The text is pressed first and must leave the counter at 0, so the single tap afterwards
        // can only come from the chevron.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(item(*view, "stripText")));
        QCOMPARE(prop(*view, "taps"), 0);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(item(*view, "stripChevron")));
        QCOMPARE(prop(*view, "taps"), 1);
        // Makes the disconnect last two seconds on the manual clock. The Disconnecting state then
        // stays in place until the test moves the clock on.
        m_f->engine.disconnectDelay = 2s;
        // Started without drive(), which would run the disconnect to its end and skip the state
        // that is checked next.
        connection().disconnectVpn();
        QCoreApplication::processEvents();
        QCOMPARE(connection().status().state, State::Disconnecting);
        QCOMPARE(item(*view, "stripText")->property("text").toString(), QStringLiteral("Disconnecting"));
        m_f->advance(5s);
        QCOMPARE(strip->implicitHeight(), 0.0);
    }

    void streamingBannerComesWithTheModeAndOnlyItsCloseTurnsItOff() {
        auto view = show(R"(
    Column { x: 16; y: 40; width: 380; spacing: 0
        StreamingModeButton { anchors.horizontalCenter: parent.horizontalCenter }
        StreamingModeBanner { width: parent.width }
    })");
        QVERIFY(view);
        QQuickItem *banner = item(*view, "streamingModeBanner");
        QQuickItem *capsule = item(*view, "streamingModeButton");
        QCOMPARE(banner->implicitHeight(), 0.0);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(capsule));
        m_f->advance(10s);
        auto &mode = m_scope->get<StreamingModeNotifier>();
        QVERIFY(mode.isEnabled());
        // fr1 has a load of 10 against 20 for de1, so it is chosen although it is second in the
        // list.
        QCOMPARE(connection().status().selectedServer->id, QStringLiteral("fr1")); // the least loaded
        QTRY_VERIFY(banner->implicitHeight() > 0);
        // The banner opens in real time, and the clicks below are aimed at its measured size, so
        // the size must be final.
        QTest::qWait(400); // let it finish opening
        QCOMPARE(item(*view, "streamingModeLabel")->property("text").toString(), QStringLiteral("Streaming"));

        // The text is not a target.
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          banner->mapToScene(QPointF(40, banner->height() / 2)).toPoint());
        // Gives a command started by mistake the time to take effect before the mode is read.
        m_f->advance(1s);
        QVERIFY(mode.isEnabled());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(item(*view, "streamingModeClose")));
        m_f->advance(10s);
        QVERIFY(!mode.isEnabled());
        QTRY_COMPARE(banner->implicitHeight(), 0.0);
        QCOMPARE(item(*view, "streamingModeLabel")->property("text").toString(), QStringLiteral("Streaming"));
        // One haptic for switching on and one for the close button. The press on the text adds
        // none.
        QCOMPARE(m_haptics->played, (QList<Haptics::Kind>{Haptics::Medium, Haptics::Selection}));
    }

    void gestureHintRunsOnceAndOnlyWhenItFinishes() {
        // The page copies GestureHint.shown into a property of its own, where C++ can read it. The
        // Loader lets the test remove the hint and bring it back.
        const QByteArray page = R"(
    property bool hintShown: GestureHint.shown
    Loader { id: loader; objectName: "loader"; width: parent.width; y: 500
             sourceComponent: ConnectionGestureHint {} })";
        {
            // This first view lives in a block of its own and is gone before the second one opens,
            // so the later page is built afresh from the stored mark.
            auto view = show(page);
            QVERIFY(view);
            QQuickItem *hint = item(*view, "gestureHint");
            QVERIFY(hint->isVisible());
            // Taken away mid-run: not marked.
            item(*view, "loader")->setProperty("active", false);
            QVERIFY(!view->rootObject()->property("hintShown").toBool());
            item(*view, "loader")->setProperty("active", true);
            // The Loader has built a new hint, so the pointer found earlier no longer refers to a
            // live item and must be looked up again.
            hint = item(*view, "gestureHint");
            QVERIFY(hint->isVisible());
            // Completing the run jumps to its end without waiting for the animation, and that is
            // what sets the mark.
            QObject *run = hint->property("run").value<QObject *>();
            QMetaObject::invokeMethod(run, "complete");
            QVERIFY(!hint->isVisible());
            QVERIFY(view->rootObject()->property("hintShown").toBool());
        }
        // Lets the write of the preference finish before the stored value is read back.
        m_f->advance(1s);
        QCOMPARE(m_f->prefs->get(Prefs::gestureHintShown), true);
        auto view = show(page);
        QVERIFY(!item(*view, "gestureHint")->isVisible());
        QCOMPARE(item(*view, "gestureHint")->implicitHeight(), 0.0);
    }

    void narrativeSkipsOnATapAndCompletesAfterItsFade() {
        auto view = show(R"(
    Loader { objectName: "loader"; anchors.fill: parent; active: true
        sourceComponent: ConnectionNarrative { connectionState: 1; onComplete: page.taps++ } })");
        QVERIFY(view);
        // The story lines are expected in Spanish although init() has set the app language to
        // English.
        QCOMPARE(item(*view, "narrativeText")->property("text").toString(),
                 QStringLiteral("Buscando mejor servidor..."));
        // Moves the clock directly, because the lines of the story follow it and the checks below
        // are exact to the millisecond.
        m_f->clock.advance(1500ms);
        QCOMPARE(item(*view, "narrativeText")->property("text").toString(),
                 QStringLiteral("Estableciendo tunel seguro..."));
        shot(*view, QStringLiteral("narrative-step2"));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        // The second tap falls into the fade that the first one started and must be ignored, so
        // only one Light haptic is played.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(m_haptics->played, QList<Haptics::Kind>{Haptics::Light});
        QVERIFY(!item(*view, "narrativeSkip")->isVisible());
        // The fade lasts 400 ms: after 399 ms completion has not been reported, and one more
        // millisecond reports it exactly once.
        m_f->clock.advance(399ms);
        QCOMPARE(prop(*view, "taps"), 0);
        m_f->clock.advance(1ms);
        QCOMPARE(prop(*view, "taps"), 1);
        // Runs well past the remaining steps of the story, which must not report completion a
        // second time after the skip.
        m_f->clock.advance(10s);
        QCOMPARE(prop(*view, "taps"), 1);
    }

    // Screenshots (QORVANE_SCREENSHOT_DIR) of the simple layout in each state, dark and light.
    void simpleLayoutInEachState_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void simpleLayoutInEachState() {
        QFETCH(QString, theme);
        setTheme(theme.toLatin1().constData());
        // The speeds and the latency are fixed numbers shown only in state 2, connected, so the
        // texts and the pictures come out the same on each run.
        auto view = show(R"(
    AnimatedBackground { anchors.fill: parent; connectionState: Connection.status.state; wave: 0.25; glow: 1 }
    SimpleDashboard {
        anchors.fill: parent
        status: Connection.status
        account: page.account
        downloadMbps: Connection.status.state === 2 ? 48.26 : 0
        uploadMbps: Connection.status.state === 2 ? 12.04 : 0
        hasLatency: Connection.status.state === 2
        latencyMs: 42
    }
    ConnectionGestureHint { visible: Connection.status.state === 0 && running; width: parent.width; y: parent.height - 80 - height })",
                         420, 800);
        QVERIFY(view);
        // One GB counts as 1073741824 bytes here. 37.5 times that against 100 times that gives
        // "37.5 / 100 GB", with no decimals on the whole number.
        view->rootObject()->setProperty("account", QVariantMap{{"hasTrafficFraction", true},
                                                               {"trafficFraction", 37.5 / 100},
                                                               {"bytesUsed", 37.5 * 1073741824.0},
                                                               {"trafficLimit", 100 * 1073741824.0}});
        QQuickItem *label = item(*view, "simpleButtonLabel");
        QCOMPARE(label->property("text").toString(), QStringLiteral("Connect"));
        QCOMPARE(item(*view, "simpleTrafficAmount")->property("text").toString(),
                 QStringLiteral("37.5 / 100 GB"));
        QVERIFY(item(*view, "simpleTrafficCard")->isVisible());
        shot(*view, QStringLiteral("simple-disconnected-") + theme);

        // Holds the engine back for 8 seconds. After 1 second the state is still Connecting, and
        // after 15 more the clock stands at 16 and the connection is up.
        m_f->engine.defaultOutcome.after = 8s;
        connection().connectToServer(QStringLiteral("de1"));
        m_f->advance(1s);
        QCOMPARE(connection().status().state, State::Connecting);
        QCOMPARE(label->property("text").toString(), QStringLiteral("Connecting..."));
        shot(*view, QStringLiteral("simple-connecting-") + theme);
        m_f->advance(15s);
        QCOMPARE(connection().status().state, State::Connected);
        QCOMPARE(label->property("text").toString(), QStringLiteral("Protected ✓"));
        QTRY_VERIFY(item(*view, "simpleSpeedLine")->isVisible());
        // 48.26 is rounded to one decimal.
        QCOMPARE(item(*view, "simpleDownload")->property("text").toString(), QStringLiteral("48.3 Mbps"));
        shot(*view, QStringLiteral("simple-connected-") + theme);

        m_f->engine.dropTunnel(QStringLiteral("Connection timed out"));
        m_f->advance(10s);
        QCOMPARE(connection().status().state, State::Error);
        QCOMPARE(label->property("text").toString(), QStringLiteral("Retry"));
        shot(*view, QStringLiteral("simple-error-") + theme);

        // Without account data the card takes no room.
        view->rootObject()->setProperty("account", QVariant());
        QVERIFY(!item(*view, "simpleTrafficCard")->isVisible());
        // A hidden item can still keep its height, so the height is checked on its own.
        QCOMPARE(item(*view, "simpleTrafficCard")->height(), 0.0);
    }

    void tabReachesTheButtonAndTheServerCard() {
        auto view = show(R"(
    SimpleDashboard {
        anchors.fill: parent; status: ({ state: page.state }); account: page.account
        button.doubleTapWindow: 60
        onTap: page.taps++
        onServerTap: page.ups++
    })");
        QVERIFY(view);
        // Key presses and active focus need an active window. Being visible is not enough.
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(item(*view, "simpleConnectButton")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Space);
        // Compared at once, without waiting for the 60 ms window: a key press is reported
        // directly, unlike a mouse tap, which may still turn into a double one.
        QCOMPARE(prop(*view, "taps"), 1);
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(item(*view, "simpleServerCard")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Return);
        // The ups counter stands for a press on the server card on this page.
        QCOMPARE(prop(*view, "ups"), 1);
    }

    // Unseen, nothing ticks: a minimised window stops the button's frames.
    void nothingAnimatesUnseen() {
        auto view = show(R"(
    SimpleDashboard { anchors.fill: parent; status: ({ state: page.state }); account: page.account })");
        QVERIFY(view);
        // The driver runs the button's animations and says through "animating" whether it is
        // ticking at all.
        QObject *driver = item(*view, "simpleButtonDriver");
        QTRY_VERIFY(driver->property("animating").toBool());
        // The page starts in state 0, disconnected, where exactly these two clocks run. The
        // comparison covers the names and their order.
        QCOMPARE(driver->property("runningClocks").toStringList(), (QStringList{"idleRing", "shimmer"}));
        // Hiding the window stands in for minimising it. Showing it again must restart the frames
        // without a change of state.
        view->hide();
        QTRY_VERIFY(!driver->property("animating").toBool());
        view->show();
        QTRY_VERIFY(driver->property("animating").toBool());
        view->rootObject()->setProperty("state", 4);
        // Pushes the driver 400 ahead in one call, so the shake of the error state is over without
        // waiting for it in real time.
        QMetaObject::invokeMethod(driver, "advance", Q_ARG(int, 400));
        QTRY_VERIFY(!driver->property("animating").toBool()); // an error screen holds still once shaken
    }
};

QTEST_MAIN(TestSimpleHome)
#include "tst_simple_home.moc"
