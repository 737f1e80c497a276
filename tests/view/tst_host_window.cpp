#include "host_window.h"
#include "support/test_support.h"

#include <QApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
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
        QCOMPARE(window.view().geometry().size(), config.geometry.size());
        QCOMPARE(window.view().rootObject()->size(), QSizeF(config.geometry.size()));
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
