#include "host_window.h"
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
        window.registry().registerAll(*window.view().engine());
        seenAtLoad = window.registry().names();
        QCOMPARE(seenAtLoad, (QStringList{"ConnectivityPlugin", "DeviceInfoPlugin", "PushCorePlugin",
                                          "PushMessagingPlugin", "LocalNotificationsPlugin",
                                          "SecureStoragePlugin", "GoogleSignInPlugin", "BiometricAuthPlugin",
                                          "CodeScannerPlugin", "PackageInfoPlugin", "ScreenInfoPlugin",
                                          "SharePlugin", "PreferencesPlugin", "SqlitePlugin", "TrayPlugin",
                                          "UrlLauncherPlugin", "WebViewPlugin", "WindowControlPlugin"}));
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
        QCOMPARE(window.view().geometry().size(), expected.size());
        QCOMPARE(window.view().rootObject()->size(), QSizeF(expected.size()));
    }

    void startFrameFitsTheScreensAvailableArea_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        const QRect start(100, 100, 1100, 720);
        QTest::newRow("roomy screen: as configured") << start << QRect(0, 0, 1920, 1080) << start;
        QTest::newRow("1280x800: moved up, not shrunk")
            << start << QRect(0, 0, 1280, 800) << QRect(100, 80, 1100, 720);
        QTest::newRow("a top panel: bottom kept on the screen")
            << start << QRect(0, 28, 1280, 740) << QRect(100, 48, 1100, 720);
        QTest::newRow("1024x700: shrunk to the area")
            << start << QRect(0, 0, 1024, 700) << QRect(0, 0, 1024, 700);
        QTest::newRow("smaller than the minimum: minimum, top-left on screen")
            << start << QRect(0, 0, 360, 500) << QRect(0, 0, 380, 600);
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
        QTimer::singleShot(200, &window.view(), [&window] { window.view().close(); });
        QTimer watchdog;
        bool timedOut = false;
        watchdog.setSingleShot(true);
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
        QVERIFY(dynamic.contains("NEEDED"));
        QVERIFY(!dynamic.contains("qorvaneapp"));
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
