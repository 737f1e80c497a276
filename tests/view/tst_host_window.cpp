/*
 * Tests the desktop host around the app: its plugin registry, the frame and renderer it picks, its
 * shutdown and what it links against. Renderer choice and frame fitting are plain functions and
 * are tested by tables of inputs. The window tests build a real HostWindow, load the QML from the
 * build directory where they need the page, and show it; the last test only inspects the built
 * binary.
 */
#include "host_window.h"
#include "renderer_choice.h"
#include "support/test_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <QTimer>

class TestHostWindow : public QObject {
    Q_OBJECT
private slots:
    void registryListsTheEighteenKindsInOrderBeforeTheQmlLoads() {
        HostWindow window;
        QStringList seenAtLoad;
        // `load` is not called here, so the names are known with just an engine in place. The
        // comparison below covers order as well as content.
        window.registry().registerAll(*window.view().engine());
        seenAtLoad = window.registry().names();
        QCOMPARE(seenAtLoad, (QStringList{"ConnectivityPlugin", "DeviceInfoPlugin", "PushCorePlugin",
                                          "PushMessagingPlugin", "LocalNotificationsPlugin",
                                          "SecureStoragePlugin", "GoogleSignInPlugin", "BiometricAuthPlugin",
                                          "CodeScannerPlugin", "PackageInfoPlugin", "ScreenInfoPlugin",
                                          "SharePlugin", "PreferencesPlugin", "SqlitePlugin", "TrayPlugin",
                                          "UrlLauncherPlugin", "WebViewPlugin", "WindowControlPlugin"}));
        // An inert plugin is still registered and listed; it is told apart by this flag.
        QVERIFY(window.registry().plugin(QStringLiteral("WebViewPlugin"))->inert());
        QVERIFY(!window.registry().plugin(QStringLiteral("TrayPlugin"))->inert());
    }

    void windowKeepsItsConfiguredFrameAfterLoading() {
        HostWindowConfig config;
        config.geometry = QRect(40, 50, 900, 640);
        HostWindow window(config);
        QString error;
        QVERIFY2(window.load(QStringLiteral(QORVANE_QML_DIR), &error), qPrintable(error));
        QVERIFY(window.registry().names().size() == 18);
        window.view().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.view()));
        // The frame as configured, fitted into the screen the test runs on.
        const QRect expected = fitFrame(config.geometry, config.minimumSize,
                                        QGuiApplication::primaryScreen()->availableGeometry());
        // `expected` comes from the same `fitFrame` that has its own table below, so this checks
        // that the window applies it. Just the size is compared, as the window system may place
        // the window elsewhere.
        QCOMPARE(window.view().geometry().size(), expected.size());
        QCOMPARE(window.view().rootObject()->size(), QSizeF(expected.size()));
    }

    // OpenGL that draws on the CPU is left for the software renderer; a device, or a renderer the
    // person chose, keeps the default.
    void rendererFollowsTheGraphicsDevice_data() {
        QTest::addColumn<QStringList>("variables"); // NAME=value
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<bool>("software");
        const QStringList none;
        QTest::newRow("no device") << none << none << true;
        // A directory of links alone does not count as a graphics device.
        QTest::newRow("only device links") << none << QStringList{"by-path"} << true;
        QTest::newRow("render node") << none << QStringList{"card0", "renderD128"} << false;
        QTest::newRow("card only") << none << QStringList{"card1"} << false;
        QTest::newRow("proprietary driver") << none << QStringList{"nvidiactl"} << false;
        // This row and the llvmpipe one have a render node and still expect software: the variable
        // outweighs the device.
        QTest::newRow("mesa told software")
            << QStringList{"LIBGL_ALWAYS_SOFTWARE=1"} << QStringList{"renderD128"} << true;
        QTest::newRow("mesa told not software")
            << QStringList{"LIBGL_ALWAYS_SOFTWARE=0"} << QStringList{"renderD128"} << false;
        QTest::newRow("llvmpipe driver")
            << QStringList{"GALLIUM_DRIVER=llvmpipe"} << QStringList{"renderD128"} << true;
        QTest::newRow("hardware driver")
            << QStringList{"GALLIUM_DRIVER=radeonsi"} << QStringList{"renderD128"} << false;
        // There is no device in these rows, which alone would mean software, as in the first row.
        // The result is false because a choice already made is respected.
        QTest::newRow("quick backend chosen") << QStringList{"QT_QUICK_BACKEND=rhi"} << none << false;
        QTest::newRow("rhi backend chosen") << QStringList{"QSG_RHI_BACKEND=opengl"} << none << false;
        QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << none << false;
    }
    void rendererFollowsTheGraphicsDevice() {
        QFETCH(QStringList, variables);
        QFETCH(QStringList, nodes);
        QFETCH(bool, software);
        // Starts empty, so variables set on the test machine cannot change the outcome.
        QProcessEnvironment env;
        // Splits at the first "=": the part before it is the name and all that follows is the
        // value, so "GALLIUM_DRIVER=llvmpipe" gives "llvmpipe".
        for (const QString &v : variables)
            env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
        QCOMPARE(chooseQuickRenderer(env, nodes) == QuickRenderer::Software, software);
    }

    void startFrameFitsTheScreensAvailableArea_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        const QRect start(100, 100, 1100, 720);
        QTest::newRow("roomy screen: as configured") << start << QRect(0, 0, 1920, 1080) << start;
        // The bottom edge would be at 100 + 720 = 820, past 800, so the top moves to 800 - 720 =
        // 80.
        QTest::newRow("1280x800: moved up, not shrunk")
            << start << QRect(0, 0, 1280, 800) << QRect(100, 80, 1100, 720);
        // The area ends at 28 + 740 = 768, which puts the top at 768 - 720 = 48, still below the
        // panel.
        QTest::newRow("a top panel: bottom kept on the screen")
            << start << QRect(0, 28, 1280, 740) << QRect(100, 48, 1100, 720);
        QTest::newRow("1024x700: shrunk to the area")
            << start << QRect(0, 0, 1024, 700) << QRect(0, 0, 1024, 700);
        // The minimum of 380x600 wins over the 360x500 area. The frame then overhangs to the right
        // and below, while its top-left corner stays in view.
        QTest::newRow("smaller than the minimum: minimum, top-left on screen")
            << start << QRect(0, 0, 360, 500) << QRect(0, 0, 380, 600);
        // The area starts at x 1920, so the frame's x of 100 is pulled to that edge.
        QTest::newRow("second screen to the right")
            << start << QRect(1920, 0, 1280, 800) << QRect(1920, 80, 1100, 720);
        QTest::newRow("no screen known: untouched") << start << QRect() << start;
    }
    void startFrameFitsTheScreensAvailableArea() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        QCOMPARE(fitFrame(frame, QSize(380, 600), available), fitted);
    }

    void closingTheWindowEndsTheEventLoop() {
        HostWindow window;
        QVERIFY(window.load(QStringLiteral(QORVANE_QML_DIR)));
        window.view().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.view()));
        // Delayed so that the close happens while the event loop below is already running.
        QTimer::singleShot(200, &window.view(), [&window] { window.view().close(); });
        QTimer watchdog;
        bool timedOut = false;
        watchdog.setSingleShot(true);
        // If closing does not end the loop, the watchdog does so after 10 seconds with code 2, and
        // the test fails instead of hanging.
        connect(&watchdog, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(2);
        });
        watchdog.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
    }

    void hostDoesNotLinkTheApp() {
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(QORVANE_HOST_BIN)});
        QVERIFY(readelf.waitForFinished());
        const QByteArray dynamic = readelf.readAllStandardOutput();
        // Guards the check that follows: with empty output, from a wrong path for instance, the
        // missing name would prove nothing.
        QVERIFY(dynamic.contains("NEEDED"));
        QVERIFY(!dynamic.contains("qorvaneapp"));
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
