// The detailed home layout's parts, each on a small page of its own: the connect button, the
// state line, the timer, the protocol chip, the quality chip and badge and the statistics card.

#include "core/async/manual_clock.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "features/home/utils/connect_button_look.h"
#include "features/home/widgets/connect_button_driver.h"
#include "shared/providers/theme_mode_notifier.h"
#include "support/app_view.h"
#include "support/recording_haptics.h"
#include "support/test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The number is the connection state: 0 disconnected, 1 connecting, 2 connected, 3 disconnecting,
// 4 error. setStatus() replaces the page's whole map, so the fallback keys are filled in even when
// a test leaves them at their defaults.
QVariantMap status(int state, const QString &retrying = {}, int attempt = 0, int total = 0) {
    return {{QStringLiteral("state"), state},
            {QStringLiteral("retryingProtocol"), retrying},
            {QStringLiteral("fallbackAttempt"), attempt},
            {QStringLiteral("totalFallbackProtocols"), total}};
}

// As StatsState hands its series to QML.
QList<qreal> series(int n, double base) {
    // A sawtooth that climbs from base to 2.2 times base over seven samples and then starts again.
    // Base 10 gives 10, 12, 14, 16, 18, 20, 22, 10 and so on. The peak is at index 6, so a shorter
    // series stops below it; the expected chart maxima further down are worked out from this.
    QList<qreal> values;
    for (int i = 0; i < n; ++i)
        values << base + (i % 7) * base / 5;
    return values;
}

// A negative latency means none was measured: hasLatency turns false and latencyMs is held at 0,
// so -1 never reaches the page. With samples at 0 both series are empty while the two speeds keep
// their values.
QVariantMap stats(int samples, double download = 12.4, double upload = 3.1, int latency = -1) {
    return {{QStringLiteral("downloadMbps"), download},
            {QStringLiteral("uploadMbps"), upload},
            {QStringLiteral("hasLatency"), latency >= 0},
            {QStringLiteral("latencyMs"), std::max(latency, 0)},
            {QStringLiteral("downloadSeries"), QVariant::fromValue(series(samples, download))},
            {QStringLiteral("uploadSeries"), QVariant::fromValue(series(samples, upload))}};
}

} // namespace

// init() builds a fresh scope with fakes for each test and data row, show() loads a piece of QML
// into a real window, and the test then changes page.status or page.stats and reads properties of
// items found by name. States that move with time are either awaited with QTRY or stepped by hand
// through advance().
class TestHomeDashboard : public QObject {
    Q_OBJECT
private:
    // Outlives the individual tests, which is why cleanup() deletes the preference file itself.
    QTemporaryDir m_dir;
    // Holds the services of the current test; built in init() and destroyed in cleanup().
    std::unique_ptr<AppScope> m_scope;
    // Borrowed from m_scope, which takes over the object in init(). Valid only until cleanup()
    // resets the scope.
    RecordingHaptics *m_haptics = nullptr;
    // Borrowed from m_scope as well. Wall time stands still unless a test calls advance() on it,
    // so elapsed times can be compared exactly.
    ManualClock *m_clock = nullptr;

    // A page holding `body`, with `page.status` and `page.stats` to bind to; `apply(map)` sets
    // them from C++.
    std::unique_ptr<QQuickView> show(const QByteArray &body, int width = 420, int height = 700) {
        // Returns null when the QML does not load or the window is not exposed in time, so callers
        // check the result before they look up an item.
        auto view = std::make_unique<QQuickView>();
        // Has to come before the component is given its text, because the import of Qorvane.App is
        // resolved through this path.
        view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
        // The page follows the window's size, so a body that fills its parent gets the width and
        // height asked for here.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport Qorvane.App\nRectangle {\n    id: page\n"
                          "    color: Theme.current.pageBackground\n"
                          "    property var status: ({ state: 0, retryingProtocol: '', fallbackAttempt: 0,"
                          " totalFallbackProtocols: 0 })\n"
                          "    property var stats: ({ downloadMbps: 0, uploadMbps: 0, hasLatency: false,"
                          " latencyMs: 0, downloadSeries: [], uploadSeries: [] })\n"
                          "    function setStatus(value) { status = value }\n"
                          "    function setStats(value) { stats = value }\n" +
                              body + "\n}\n",
                          QUrl());
        // create() gives null on a syntax error, an unknown type or a failed import. Printing the
        // error string puts the QML reason in the test log, where otherwise only a failed
        // QVERIFY(view) would show.
        QObject *root = component.create();
        if (!root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        view->setContent(QUrl(), &component, root);
        view->resize(width, height);
        view->show();
        // Several tests check clocks that run only while the window can be seen, so the view is
        // not handed out before it is exposed.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }
    static QQuickItem *item(QQuickView &view, const char *name) {
        return findItem(view.contentItem(), QString::fromLatin1(name));
    }
    // Calls the page's QML function by name in the same thread, so it runs before this returns and
    // a test may check dependent properties on the next line. The map replaces the old one
    // entirely; a key left out reads as undefined in QML.
    static void setStatus(QQuickView &view, const QVariantMap &value) {
        QMetaObject::invokeMethod(view.rootObject(), "setStatus", Q_ARG(QVariant, value));
    }
    static void setStats(QQuickView &view, const QVariantMap &value) {
        QMetaObject::invokeMethod(view.rootObject(), "setStats", Q_ARG(QVariant, value));
    }
    // Scene coordinates of an item are the window coordinates that QTest's mouse functions expect.
    static QPoint centre(QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Works on the notifier of the current scope, so it can be used only between init() and
    // cleanup().
    void setTheme(const char *mode) {
        runTask(m_scope->get<ThemeModeNotifier>().setTheme(QVariant(QString::fromLatin1(mode))));
    }
    static void shot(QQuickView &view, const QString &name) {
        // Screenshots are opt-in: with the variable unset or empty this returns before the wait
        // and costs an ordinary run no time.
        const QString dir = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Gives running transitions time to finish, so the picture does not catch a half-faded
        // state.
        QTest::qWait(300);
        view.grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void init() {
        m_scope = std::make_unique<AppScope>();
        m_scope->override<PreferenceStore>(
            PreferenceStore::load(m_dir.filePath(QStringLiteral("prefs.json"))));
        m_scope->override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        auto haptics = std::make_unique<RecordingHaptics>();
        // The plain pointer has to be taken before the move, since the unique_ptr is null
        // afterwards. The clock below follows the same order.
        m_haptics = haptics.get();
        m_scope->override<Haptics>(std::move(haptics));
        auto clock = std::make_unique<ManualClock>();
        m_clock = clock.get();
        m_scope->override<Clock>(std::move(clock));
        // Made current only once the overrides are in place, and before a test creates a view, so
        // code that asks for the current scope meets the fakes.
        AppScope::setCurrent(m_scope.get());
    }
    void cleanup() {
        // Cleared before the scope is destroyed, so the current pointer never refers to a dead
        // object.
        AppScope::setCurrent(nullptr);
        m_scope.reset();
        // The directory is shared by all tests. A theme stored by one of them would otherwise be
        // loaded by the next init(), and the shots named dark would start out light.
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
    }

    void buttonIgnoresEveryTouchWhileBusy_data() {
        // The two busy states; the test body then goes back to state 0 to show that the same touch
        // does work when idle.
        QTest::addColumn<int>("state");
        QTest::newRow("connecting") << 1;
        QTest::newRow("disconnecting") << 3;
    }
    void buttonIgnoresEveryTouchWhileBusy() {
        QFETCH(int, state);
        auto view = show(R"(
    ConnectionButton {
        objectName: "button"; x: 40; y: 40
        connectionState: page.status.state
        property int taps: 0
        onTapped: taps++
    })");
        QVERIFY(view);
        QQuickItem *button = item(*view, "button");
        QQuickItem *square = item(*view, "connectButtonSquare");
        setStatus(*view, status(state));

        QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(button));
        // The press is held for 150 ms so that a shrinking animation, had one started, would show
        // in the scale. Checking right after the press would pass even if the button did react.
        QTest::qWait(150);
        QCOMPARE(square->scale(), 1.0);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(button));
        // Space goes to the focused item. Without focus the key would miss the button and the zero
        // taps below would prove nothing.
        button->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(button->property("taps").toInt(), 0);
        QVERIFY(m_haptics->played.isEmpty());

        // Idle again, the same touch presses, plays one medium haptic and taps once.
        setStatus(*view, status(0));
        QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(button));
        // Retried because the scale is animated towards 0.95 and does not jump there.
        QTRY_COMPARE(square->scale(), 0.95);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(button));
        QCOMPARE(button->property("taps").toInt(), 1);
        QCOMPARE(m_haptics->played, QList<Haptics::Kind>{Haptics::Medium});
        QTRY_COMPARE(square->scale(), 1.0);
        // The button still has the focus forced on it above, so this shows the keyboard path
        // tapping as well: the count goes from 1 to 2.
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(button->property("taps").toInt(), 2);
    }

    void buttonShakesOnceOnEnteringError() {
        auto view = show(R"(
    ConnectionButton { objectName: "button"; x: 40; y: 40; connectionState: page.status.state })");
        QVERIFY(view);
        // Passes through connecting first, so the error is entered from another state, and checks
        // that this earlier change does not shake the button.
        setStatus(*view, status(1));
        QObject *driver = item(*view, "connectButtonDriver");
        QVERIFY(!driver->property("shaking").toBool());

        setStatus(*view, status(4, QString(), 2, 3));
        QVERIFY(driver->property("shaking").toBool());
        // No event loop runs between these steps, so the driver sees just the time passed in. At
        // 250 ms it is still off centre and at 250 + 260 = 510 ms it is done, which places the end
        // of the shake between the two.
        QMetaObject::invokeMethod(driver, "advance", Q_ARG(int, 250));
        QVERIFY(driver->property("shakeOffset").toDouble() != 0);
        QMetaObject::invokeMethod(driver, "advance", Q_ARG(int, 260));
        QVERIFY(!driver->property("shaking").toBool());
        // The offset is the result of floating-point maths, so rest is checked with a tolerance
        // and not as an exact zero.
        QVERIFY(std::abs(driver->property("shakeOffset").toDouble()) < 1e-9);

        // A new status in the same error state is no new error.
        setStatus(*view, status(4, QString(), 0, 0));
        // Only the fallback counts differ from the status before, 2 of 3 against 0 of 0, while the
        // state stays at 4.
        QVERIFY(!driver->property("shaking").toBool());
    }

    void busyLayersByState_data() {
        // Both busy states show the arc and hide the particles; the colour and the dot ring are
        // what tells them apart.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("ring");
        QTest::addColumn<QRgb>("arc");
        QTest::newRow("connecting: blue arc and the dot ring") << 1 << true << QRgb(0xFF3B82F6);
        QTest::newRow("disconnecting: orange arc, no ring") << 3 << false << QRgb(0xFFFF9800);
    }
    void busyLayersByState() {
        QFETCH(int, state);
        QFETCH(bool, ring);
        QFETCH(QRgb, arc);
        auto view = show(R"(
    ConnectionButton { objectName: "button"; x: 40; y: 40; connectionState: page.status.state })");
        QVERIFY(view);
        setStatus(*view, status(state));
        QVERIFY(item(*view, "spinningArc")->isVisible());
        QCOMPARE(item(*view, "spinningArc")->property("color").value<QColor>().rgba(), arc);
        QCOMPARE(item(*view, "dotRing")->isVisible(), ring);
        QVERIFY(!item(*view, "particles")->isVisible());
    }

    void buttonClocksRunOnlyWhileSeen() {
        // The holder lets the test hide the button through its parent. The button's own visible
        // flag is never set, so the driver has to follow the effective visibility.
        auto view = show(R"(
    Item {
        objectName: "holder"; anchors.fill: parent
        ConnectionButton { objectName: "button"; x: 40; y: 40; connectionState: page.status.state }
    })");
        QVERIFY(view);
        QObject *driver = item(*view, "connectButtonDriver");
        QQuickItem *particles = item(*view, "particles");
        setStatus(*view, status(2));
        QTRY_VERIFY(driver->property("animating").toBool());
        QVERIFY(particles->isVisible());
        const int before = particles->property("paints").toInt();
        // Growth by more than two paints shows a running animation; a single repaint caused by the
        // state change would not be enough.
        QTRY_VERIFY(particles->property("paints").toInt() > before + 2);

        item(*view, "holder")->setVisible(false);
        QTRY_VERIFY(!driver->property("animating").toBool());
        item(*view, "holder")->setVisible(true);
        QTRY_VERIFY(driver->property("animating").toBool());
        // Minimising leaves the items visible as far as QML is concerned, so this checks that the
        // driver also follows the state of the window.
        view->showMinimized();
        QTRY_VERIFY(!driver->property("animating").toBool());
        view->showNormal();
        QTRY_VERIFY(driver->property("animating").toBool());

        // Disconnected and the icon settled: nothing runs, nothing repaints.
        setStatus(*view, status(0));
        QTRY_VERIFY(!driver->property("animating").toBool());
        // Counted only after the driver has stopped, so late frames of the old state are not taken
        // for idle repaints. Both counters must then stand still for 200 ms.
        const int idle = particles->property("paints").toInt();
        const int circle = item(*view, "mainCircle")->property("paints").toInt();
        QTest::qWait(200);
        QCOMPARE(particles->property("paints").toInt(), idle);
        QCOMPARE(item(*view, "mainCircle")->property("paints").toInt(), circle);
    }

    void breathingChangesTheGlowsOnlyInVisibleSteps() {
        // A whole pulse, back and forth, in 40 ms frames.
        ConnectButtonDriver driver;
        // The driver is used here without QML or a window, so time moves only through advance()
        // and the run gives the same values every time.
        driver.setConnectionState(int(VpnConnectionState::Connected));
        driver.advance(400); // the icon pop settles
        // Sets keep distinct values only, so their sizes tell how many different steps each
        // property took during the 4800 / 40 = 120 frames.
        QSet<double> ambient, ring, scale;
        double worstAlpha = 0, worstRadius = 0;
        for (int t = 0; t < 4800; t += 40) {
            driver.advance(40);
            const double pulse = driver.pulse();
            ambient << driver.ambientAlpha();
            ring << driver.glowRingAlpha();
            scale << driver.circleScale();
            // The functions in ConnectButtonLook give the exact alpha for the same pulse; the
            // driver's values are the stepped ones. The largest gap over the whole pulse is kept.
            worstAlpha =
                std::max({worstAlpha,
                          std::abs(driver.ambientAlpha() -
                                   ConnectButtonLook::ambientGlowAlpha(VpnConnectionState::Connected, pulse)),
                          std::abs(driver.glowRingAlpha() -
                                   ConnectButtonLook::glowRingAlpha(VpnConnectionState::Connected, pulse))});
            // A scale error matters by how far it moves the circle's edge, so it is multiplied by
            // the radius. At a size of 200, an error of 0.002 moves the edge by 0.2 px.
            worstRadius = std::max(worstRadius, std::abs(driver.circleScale() - pulse) * driver.size() / 2);
        }
        // Frame by frame every value would differ; stepped, each moves only where a pixel shows it,
        // and never further than half a step from the exact value.
        QVERIFY2(ambient.size() <= 5, qPrintable(QString::number(ambient.size())));
        QVERIFY2(ring.size() <= 9, qPrintable(QString::number(ring.size())));
        QVERIFY2(scale.size() <= 17, qPrintable(QString::number(scale.size())));
        // The lower bounds guard the other side: a driver that froze its values would pass the
        // upper limits but would no longer breathe.
        QVERIFY(ambient.size() >= 2 && ring.size() >= 2 && scale.size() >= 10);
        // Half of one 8-bit alpha step, about 0.00196, with a little room for rounding.
        QVERIFY(worstAlpha <= 0.5 / 255 + 1e-12);
        // A quarter of a pixel at the edge, which is half of a half-pixel step in the radius.
        QVERIFY(worstRadius <= 0.25 + 1e-9);
    }

    void dotsSitWhereTheGeometryPutsThem_data() {
        // The kind is pasted into the QML as the enum name and also picks the geometry function to
        // compare with, so it has to match the enum's spelling.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("dot ring") << "DotRing" << QRgb(0xFF3B82F6);
        QTest::newRow("particles") << "Particles" << QRgb(0xFF00E676);
    }
    void dotsSitWhereTheGeometryPutsThem() {
        QFETCH(QString, kind);
        QFETCH(QRgb, colour);
        // The raw string ends in the middle of an expression; appending the kind completes it, for
        // example to ConnectButtonDots.DotRing, before the closing brace.
        auto view = show(QByteArray(R"(
    ConnectButtonDots { objectName: "dots"; x: 30; y: 30; width: 228; height: 228; progress: 0.3; pulse: 0.95
        kind: ConnectButtonDots.)") +
                         kind.toLatin1() + " }");
        QVERIFY(view);
        QQuickItem *dots = item(*view, "dots");
        const bool ring = kind == QLatin1String("DotRing");
        // Size 228, progress 0.3 and pulse 0.95 repeat the values in the QML above and have to be
        // changed together with them. The dot ring does not depend on the pulse.
        const QList<ConnectButtonLook::Dot> expected =
            ring ? ConnectButtonLook::dotRing(228, 0.3) : ConnectButtonLook::particles(228, 0.3, 0.95);
        QList<QQuickItem *> shown;
        // Hidden children are skipped. The visible ones are then paired with the expected dots by
        // index, so child order has to follow the order of the geometry.
        for (QQuickItem *child : dots->childItems())
            if (child->isVisible())
                shown << child;
        QCOMPARE(shown.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // An item's position is its top left corner, while the geometry gives centres, so half
            // the size is added.
            const QPointF centre = shown[i]->position() + QPointF(shown[i]->width(), shown[i]->height()) / 2;
            QVERIFY(QLineF(centre, expected[i].centre).length() < 1e-9);
            QVERIFY(std::abs(shown[i]->opacity() - expected[i].alpha) < 1e-6);
        }
        // The brightest dot is drawn, in its colour, where it sits.
        const auto brightest =
            std::max_element(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
                // Large and opaque together: a strong but tiny dot, or a large but faint one,
                // could be hard to tell from the page in a single pixel.
                return a.alpha * a.radius < b.alpha * b.radius;
            });
        const QImage frame = view->grabWindow();
        const QPoint at = dots->mapToScene(brightest->centre).toPoint();
        const QColor drawn = frame.pixelColor(at);
        // The background for comparison is taken 12 px to the right and below, off the dot, from
        // the same frame.
        const QColor page = frame.pixelColor(at + QPoint(12, 12));
        QVERIFY2(drawn != page, qPrintable(drawn.name()));
        const QColor want = QColor::fromRgba(colour);
        // Blended over the page at the dot's strength: it leans towards the dot's colour.
        QVERIFY(std::abs(drawn.green() - want.green()) < std::abs(page.green() - want.green()) ||
                std::abs(drawn.blue() - want.blue()) < std::abs(page.blue() - want.blue()));

        // A frame moves them.
        const int before = dots->property("paints").toInt();
        dots->setProperty("progress", 0.35);
        QCOMPARE(dots->property("paints").toInt(), before + 1);
        // The same item as before is measured against its old place: a progress change of 0.05 has
        // to move it by more than half a pixel.
        QVERIFY(QLineF(shown[0]->position() + QPointF(shown[0]->width(), shown[0]->height()) / 2,
                       expected[0].centre)
                    .length() > 0.5);
    }

    void chartMorphsInAFewFramesAndPaintsNothingUnseen() {
        auto view = show(R"(
    ConnectionStats { objectName: "stats"; x: 10; y: 20; width: 400; stats: page.stats })");
        QVERIFY(view);
        setStats(*view, stats(10, 10.0, 2.0));
        QQuickItem *chart = item(*view, "speedChart");
        // The first data starts a morph of its own. It has to end, with 50 ms for its last paint,
        // before the counter is read, or its frames would be charged to the next update.
        QTRY_VERIFY(!chart->property("morphing").toBool());
        QTest::qWait(50);
        int before = chart->property("paints").toInt();
        setStats(*view, stats(11, 12.0, 2.5));
        QVERIFY(chart->property("morphing").toBool());
        QTRY_VERIFY(!chart->property("morphing").toBool());
        QTest::qWait(50);
        const int frames = chart->property("paints").toInt() - before;
        // At least one paint shows the new data did arrive, and at most three keeps the morph
        // cheap.
        QVERIFY2(frames >= 1 && frames <= 3, qPrintable(QString::number(frames)));

        // Minimised: new samples neither morph nor paint; shown again, the newest data shows.
        view->showMinimized();
        QTest::qWait(50);
        before = chart->property("paints").toInt();
        // Two updates arrive while minimised, so the check after showNormal() can tell whether the
        // newest one is used and not the first.
        setStats(*view, stats(12, 30.0, 2.0));
        QVERIFY(!chart->property("morphing").toBool());
        setStats(*view, stats(13, 31.0, 2.0));
        QTest::qWait(100);
        QCOMPARE(chart->property("paints").toInt(), before);
        view->showNormal();
        QTRY_VERIFY(chart->property("paints").toInt() > before);
        // The axis ends at 1.3 times the highest sample, rounded up. With base 31 the peak at
        // index 6 is 31 + 37.2 = 68.2, and 1.3 times that is 88.66, so 89.
        QCOMPARE(chart->property("maxY").toDouble(), std::ceil(1.3 * (31.0 + 6 * 31.0 / 5)));
    }

    void statusLine_data() {
        // Each row fills either key or text. A key is looked up in the app's strings, so the row
        // holds in whatever language is active; a text is compared as it stands.
        QTest::addColumn<QVariantMap>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("dots");
        QTest::newRow("connecting") << status(1) << "statusConnecting" << QString() << 17 << true;
        QTest::newRow("first fallback attempt of three")
            << status(1, QStringLiteral("CDN"), 0, 3) << QString() << "Probando CDN (1/3)" << 14 << true;
        // The attempt in the status counts from zero and the line from one, so attempt 2 of 4
        // reads 3/4. The longer fallback line also uses size 14 where the plain states use 17.
        QTest::newRow("third of four") << status(1, QStringLiteral("Hysteria2"), 2, 4) << QString()
                                       << "Probando Hysteria2 (3/4)" << 14 << true;
        QTest::newRow("connected") << status(2) << "statusProtected" << QString() << 17 << false;
        QTest::newRow("disconnecting") << status(3) << "disconnecting" << QString() << 17 << true;
    }
    void statusLine() {
        QFETCH(QVariantMap, value);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(bool, dots);
        // The added tr() function gives the test a way to reach the QML Strings object from C++.
        auto view = show(R"(
    StatusLabel { objectName: "label"; width: 380; y: 40; status: page.status
        function tr(key) { return Strings.tr(key) } })");
        QVERIFY(view);
        setStatus(*view, value);
        QQuickItem *label = item(*view, "label");
        QQuickItem *line = item(*view, "statusLine");
        QString expected = text;
        if (!key.isEmpty()) {
            QVariant translated;
            QMetaObject::invokeMethod(label, "tr", Q_RETURN_ARG(QVariant, translated), Q_ARG(QVariant, key));
            expected = translated.toString();
            // Guards the comparison itself: if the lookup gave back nothing or the bare key, the
            // label could show the same and the test would pass without a translation.
            QVERIFY(!expected.isEmpty() && expected != key);
        }
        QCOMPARE(line->property("text").toString(), expected);
        QCOMPARE(line->property("size").toInt(), size);
        QTRY_COMPARE(label->property("dotsRunning").toBool(), dots);
    }

    void dotsStopAndResetWhenConnected() {
        auto view = show(R"(
    StatusLabel { objectName: "label"; width: 380; y: 40; status: page.status })");
        QVERIFY(view);
        setStatus(*view, status(1));
        QQuickItem *label = item(*view, "label");
        // Waits for at least one dot, so the reset below starts from a count that is not already
        // zero.
        QTRY_VERIFY(label->property("dotCount").toInt() > 0);
        setStatus(*view, status(2));
        // Checked without retrying: stopping and resetting happen together with the status change,
        // so no dots are left behind the connected text.
        QVERIFY(!label->property("dotsRunning").toBool());
        QCOMPARE(label->property("dotsClock").toDouble(), 0.0);
        QCOMPARE(label->property("dotCount").toInt(), 0);
    }

    void onlyStateProtocolOrAttemptCrossFadeTheLine() {
        auto view = show(R"(
    StatusLabel { objectName: "label"; width: 380; y: 40; status: page.status })");
        QVERIFY(view);
        setStatus(*view, status(1, QStringLiteral("CDN"), 0, 3));
        QQuickItem *ghost = item(*view, "statusGhost");
        // The first status may itself fade in, so the ghost has to be gone before the next change
        // can be judged.
        QTRY_COMPARE(ghost->opacity(), 0.0);

        // Only the total changes, from 3 to 4. The text is replaced in place and the old line does
        // not fade.
        setStatus(*view, status(1, QStringLiteral("CDN"), 0, 4));
        QCOMPARE(ghost->opacity(), 0.0);
        QCOMPARE(item(*view, "statusLine")->property("text").toString(),
                 QStringLiteral("Probando CDN (1/4)"));

        // Now the attempt changes, so the ghost appears at once and carries the previous text
        // while the line takes the new one.
        setStatus(*view, status(1, QStringLiteral("CDN"), 1, 4));
        QVERIFY(ghost->opacity() > 0);
        QCOMPARE(ghost->property("text").toString(), QStringLiteral("Probando CDN (1/4)"));
        QTRY_COMPARE(ghost->opacity(), 0.0);
        QCOMPARE(item(*view, "statusLine")->opacity(), 1.0);
    }

    void timerCountsFromConnectedAtAndTicksOnlyWhileSeen() {
        // The extra date property gives C++ a place to write a QDateTime, and connectedAt is bound
        // to it.
        auto view = show(R"(
    ConnectionTimer { objectName: "timer"; y: 40; width: 200; property date at; connectedAt: at })");
        QVERIFY(view);
        QQuickItem *timer = item(*view, "timer");
        timer->setProperty("at", m_clock->wallNow().addSecs(-3600));
        QCOMPARE(timer->property("text").toString(), QStringLiteral("01:00:00"));
        // One hour plus 99 hours and a second makes 100:00:01. Hours neither wrap into days nor
        // get cut to two digits.
        m_clock->advance(99h + 1s);
        // Moving the manual clock does not notify QML. Raising ticks, as the running timer would,
        // makes the text be worked out again.
        timer->setProperty("ticks", timer->property("ticks").toInt() + 1);
        QCOMPARE(timer->property("text").toString(), QStringLiteral("100:00:01"));
        // Connected "in the future" (a clock stepped back) reads zero, never a negative time.
        timer->setProperty("at", m_clock->wallNow().addSecs(90));
        QCOMPARE(timer->property("text").toString(), QStringLiteral("00:00:00"));

        // The tick is found as a plain QObject, since a QML Timer is not a visual item.
        QObject *tick = timer->findChild<QObject *>(QStringLiteral("connectionTimerTick"));
        QTRY_VERIFY(tick->property("running").toBool());
        // Its ticks fall on frames the connected button draws anyway.
        QCOMPARE(tick->property("interval").toInt() % int(ConnectButtonClocks::kCalmFrame.count()), 0);
        view->showMinimized();
        QTRY_VERIFY(!tick->property("running").toBool());
    }

    void protocolChip_data() {
        // An empty label stands for a hidden chip; the test derives the expected visibility and
        // width from it.
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("label");
        QTest::newRow("auto takes no space") << "Auto"
                                             << "";
        QTest::newRow("none takes no space") << ""
                                             << "";
        QTest::newRow("wireguard") << "WireGuard"
                                   << "WireGuard";
        QTest::newRow("cdn") << "CDN"
                             << "CDN · WebSocket";
    }
    void protocolChip() {
        QFETCH(QString, protocol);
        QFETCH(QString, label);
        auto view = show(R"(
    ProtocolIndicator { objectName: "chip"; y: 40 })");
        QVERIFY(view);
        QQuickItem *chip = item(*view, "chip");
        chip->setProperty("protocol", protocol);
        QCOMPARE(chip->property("label").toString(), label);
        QCOMPARE(chip->isVisible(), !label.isEmpty());
        // Hiding alone is not enough: the implicit width has to be zero too, or a layout that goes
        // by it would reserve a gap.
        QCOMPARE(chip->implicitWidth() > 0, !label.isEmpty());
    }

    void qualityChipAndBadgeJudgeApart() {
        auto view = show(R"(
    Column {
        y: 40; spacing: 12
        ConnectionQuality { objectName: "chip"; downloadMbps: page.stats.downloadMbps
            hasLatency: page.stats.hasLatency; latencyMs: page.stats.latencyMs }
        ConnectionQualityBadge { objectName: "badge"; downloadMbps: page.stats.downloadMbps
            hasLatency: page.stats.hasLatency; latencyMs: page.stats.latencyMs }
    })");
        QVERIFY(view);
        // A latency of 79 ms with no traffic is the case that separates the two: from the same
        // input the chip gives level 0, its best with the third bar lit, and the badge gives level
        // 2.
        setStats(*view, stats(0, 0.0, 0.0, 79));
        QQuickItem *chip = item(*view, "chip");
        QQuickItem *badge = item(*view, "badge");
        const QColor green = QColor::fromRgba(0xFF00E676);
        QTRY_COMPARE(item(*view, "signalBar3")->property("color").value<QColor>(), green);
        QCOMPARE(chip->property("level").toInt(), 0);
        QCOMPARE(badge->property("level").toInt(), 2);
        QVERIFY(item(*view, "qualityLatency")->isVisible());
        // The verdict is read from the badge and not written out, so the accessible name can be
        // checked whatever the wording or language.
        const QString verdict = item(*view, "badgeVerdict")->property("text").toString();
        QCOMPARE(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name),
                 verdict + QStringLiteral(", 79ms"));

        // Without a latency argument hasLatency is false and latencyMs is 0. The chip falls to
        // level 2, which shows that this 0 is not taken for a very fast connection.
        setStats(*view, stats(0, 0.0, 0.0));
        QCOMPARE(chip->property("level").toInt(), 2);
        // The bar's colour is animated, hence the retry. The expected value is a float because
        // alphaF() returns one and QCOMPARE needs equal types.
        QTRY_COMPARE(item(*view, "signalBar2")->property("color").value<QColor>().alphaF(), 0.2f);
        QCOMPARE(item(*view, "signalBar1")->property("color").value<QColor>(), green);
        QVERIFY(!item(*view, "qualityLatency")->isVisible());
        QVERIFY(!item(*view, "badgeLatency")->isVisible());
    }

    void statsCardShowsAPlaceholderUntilTwoSamples() {
        auto view = show(R"(
    ConnectionStats { objectName: "stats"; x: 10; y: 20; width: 400; stats: page.stats })");
        QVERIFY(view);
        // One sample gives no line to draw, so the placeholder stays; the second sample swaps it
        // for the chart.
        setStats(*view, stats(1));
        QVERIFY(item(*view, "chartPlaceholder")->isVisible());
        QVERIFY(!item(*view, "speedChart")->isVisible());
        setStats(*view, stats(2));
        QVERIFY(!item(*view, "chartPlaceholder")->isVisible());
        QVERIFY(item(*view, "speedChart")->isVisible());
        setStats(*view, stats(45));
        // The chart keeps at most 30 samples of the 45 it is given.
        QCOMPARE(item(*view, "speedChart")->property("sampleCount").toInt(), 30);
        // The base is chosen so that the peak comes out at 40: 40 / 2.2 is about 18.18, and 2.2
        // times that is 40 again. The axis then ends at 1.3 × 40 = 52.
        setStats(*view, stats(45, 40.0 / (1 + 6.0 / 5), 1.0));
        QCOMPARE(item(*view, "speedChart")->property("maxY").toDouble(), 52.0);
    }

    void chartTakesPlainArraysAsWell() {
        // The arrays are JavaScript lists written in QML and not the QList<qreal> from C++, so
        // this covers the other way data can reach the chart. The peak of 40 again gives 52.
        auto view = show(R"(
    SpeedChart { objectName: "chart"; width: 360; height: 90; download: [1, 2, 40]; upload: [0.5, 0.5, 1] })");
        QVERIFY(view);
        QCOMPARE(item(*view, "chart")->property("sampleCount").toInt(), 3);
        QCOMPARE(item(*view, "chart")->property("maxY").toDouble(), 52.0);
    }

    void chartTooltipListsTheNearestSamples() {
        auto view = show(R"(
    ConnectionStats { objectName: "stats"; x: 10; y: 20; width: 400; stats: page.stats })");
        QVERIFY(view);
        setStats(*view, stats(5, 10.0, 2.0));
        QQuickItem *chart = item(*view, "speedChart");
        // Three pixels from the right edge is close enough to the last sample to pick it.
        chart->setProperty("touchX", chart->width() - 3);
        // Sample 4 of the series: 10 + 4·10/5 = 18 and 2 + 4·2/5 = 3.6.
        QCOMPARE(chart->property("tooltipLines").toStringList(),
                 (QStringList{QStringLiteral("Desc: 18.0 Mbps"), QStringLiteral("Sub: 3.6 Mbps")}));
        // Forty pixels from the edge falls in the gap between the last two of five samples, too
        // far from either, so the tooltip has no lines.
        chart->setProperty("touchX", chart->width() - 40);
        QCOMPARE(chart->property("tooltipLines").toStringList(), QStringList());
    }

    void speedFigureIgnoresSmallStepsAndCountsUpToLargeOnes() {
        auto view = show(R"(
    LargeSpeedValue { objectName: "value"; y: 40; width: 140; caption: "Descarga"; value: page.stats.downloadMbps })");
        QVERIFY(view);
        setStats(*view, stats(0, 10.0));
        QObject *figure = item(*view, "speedFigure");
        // Runs the first count from zero to its end, so the small step is tested on a figure at
        // rest.
        QMetaObject::invokeMethod(figure, "advance", Q_ARG(int, 400));
        QCOMPARE(item(*view, "speedValueText")->property("text").toString(), QStringLiteral("10.0"));
        setStats(*view, stats(0, 10.04));
        // This is the check that counts: 10.04 would print as 10.0 in any case, so the text alone
        // could not show that no animation was started.
        QVERIFY(!figure->property("running").toBool());
        QCOMPARE(item(*view, "speedValueText")->property("text").toString(), QStringLiteral("10.0"));

        setStats(*view, stats(0, 12.0));
        QVERIFY(figure->property("running").toBool());
        // The count takes up to 400 ms. Halfway it has to lie strictly between the old and new
        // value, and the second 200 ms bring it to 12.0.
        QMetaObject::invokeMethod(figure, "advance", Q_ARG(int, 200));
        const double half = figure->property("shown").toDouble();
        QVERIFY(half > 10.0 && half < 12.0);
        QMetaObject::invokeMethod(figure, "advance", Q_ARG(int, 200));
        QCOMPARE(item(*view, "speedValueText")->property("text").toString(), QStringLiteral("12.0"));
    }

    void dashboardInEachState_data() {
        QTest::addColumn<QVariantMap>("value");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QString>("name");
        // Only the connected row names an active protocol; the test fills in an empty one for the
        // others.
        QVariantMap connected = status(2);
        connected[QStringLiteral("activeProtocol")] = QStringLiteral("VLESS+Reality");
        QTest::newRow("disconnected") << status(0) << 0 << "disconnected";
        QTest::newRow("connecting") << status(1, QStringLiteral("Hysteria2"), 1, 4) << 0
                                    << "connecting-fallback";
        QTest::newRow("connected") << connected << 30 << "connected";
        QTest::newRow("error") << status(4) << 0 << "error";
    }
    void dashboardInEachState() {
        QFETCH(QVariantMap, value);
        QFETCH(int, samples);
        QFETCH(QString, name);
        auto view = show(R"(
    DetailedDashboard { objectName: "dashboard"; width: 400; x: 10; status: page.status; stats: page.stats })",
                         420, 820);
        QVERIFY(view);
        // Set here and not in the data function, because QTest collects the rows before init() has
        // made the clock for them. 3725 seconds ago makes the timer read 01:02:05.
        value[QStringLiteral("connectedAt")] = m_clock->wallNow().addSecs(-3725);
        // The remaining keys are given empty strings, so bindings in the dashboard find text and
        // not undefined.
        value[QStringLiteral("errorMessage")] = QString();
        if (!value.contains(QStringLiteral("activeProtocol")))
            value[QStringLiteral("activeProtocol")] = QString();
        setStatus(*view, value);
        setStats(*view, stats(samples, 18.5, 4.2, 42));
        QQuickItem *button = item(*view, "connectionButton");
        button->setProperty("active", true);
        const bool connected = value.value(QStringLiteral("state")).toInt() == 2;
        // Retried because the card may still be revealing or hiding, while the timer's shown flag
        // on the next line follows the state at once.
        QTRY_COMPARE(item(*view, "statsReveal")->isVisible(), connected);
        QCOMPARE(item(*view, "timerReveal")->property("shown").toBool(), connected);
        shot(*view, QStringLiteral("home-detailed-%1-dark").arg(name));
        // The theme is switched on the live page, so the second picture also shows that the items
        // take up the new colours without being rebuilt.
        setTheme("light");
        shot(*view, QStringLiteral("home-detailed-%1-light").arg(name));
        // Sent after the shots, so the focus does not appear in them. The first Tab has to land on
        // the connect button, in every state.
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(button->hasActiveFocus());
    }
};

// Supplies main() with the application object that the windows need. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestHomeDashboard)
#include "tst_home_dashboard.moc"
