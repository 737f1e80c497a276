/*
 * Checks that the app can start, once in process by creating the root type of the QML module
 * through its import URI, and once by running the built host as a child process that has to stay
 * up.
 */
#include "support/test_support.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

class TestHostSmoke : public QObject {
    Q_OBJECT
private slots:
    void appModuleLoadsByUri() {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(QORVANE_QML_DIR));
        QQmlComponent component(&engine);
        component.setData("import Qorvane.App\nQorvaneApp {}\n", QUrl());
        std::unique_ptr<QObject> root(component.create());
        // The error string names the QML or import problem when `create` gave null.
        QVERIFY2(root, qPrintable(component.errorString()));
        QCOMPARE(root->objectName(), QStringLiteral("qorvaneApp"));
    }

    void hostOpensItsWindowAndKeepsRunning() {
        QProcess host;
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(QStringLiteral(QORVANE_HOST_BIN), {});
        QVERIFY(host.waitForStarted());
        // A host that fails to load the module exits at once with an error.
        QVERIFY2(!host.waitForFinished(1500), host.readAll().constData());
        // Still running after 1.5 seconds is the pass, so the child has to be ended here.
        host.kill();
        host.waitForFinished();
    }
};

QTEST_MAIN(TestHostSmoke)
#include "tst_host_smoke.moc"
