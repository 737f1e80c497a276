// QML reads the connection and catalogue state through the module singletons and calls their commands.

#include "support/connection_test_fixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using namespace std::chrono_literals;

// Runs the notifiers of a ConnectionFixture behind the Connection and Servers singletons and
// follows one connection from QML's side: disconnected, connecting, connected and disconnected
// again. Commands go in through the QML functions, and the outcome is read back from bound
// properties, so both directions are covered. The fixture's clock moves only in the advance calls,
// which lets the test look at the state in between.
class TestConnectionInQml : public QObject {
    Q_OBJECT
private slots:
    void singletonsShowTheStateAndRunCommands() {
        ConnectionFixture f;
        f.backend.servers =
            QJsonArray{ConnectionFixture::serverJson("de1"), ConnectionFixture::serverJson("fr1")};
        ConnectionNotifier &n = f.start();
        AppScope scope;
        // The fixture owns both notifiers and the scope just points to them; f is declared first,
        // so it outlives the scope.
        scope.override<ConnectionNotifier>(&n);
        scope.override<ServersNotifier>(f.servers.get());
        AppScope::setCurrent(&scope);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(QORVANE_QML_DIR));
        QQmlComponent component(&engine);
        component.setData("import QtQml\n"
                          "import Qorvane.App\n"
                          "QtObject {\n"
                          "  property int state: Connection.status.state\n"
                          "  property string server: Connection.status.serverName\n"
                          "  property string protocol: Connection.status.activeProtocol\n"
                          "  property int count: Servers.state.count\n"
                          "  property string firstId: Servers.state.servers[0].id\n"
                          "  function go() { Connection.connectToServer(firstId) }\n"
                          "  function leave() { Connection.disconnectVpn() }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("state").toInt(), int(VpnConnectionState::Disconnected));
        QCOMPARE(object->property("count").toInt(), 2);
        QCOMPARE(object->property("firstId").toString(), QStringLiteral("de1"));

        QMetaObject::invokeMethod(object.get(), "go");
        // Checked with no time advanced: the command must show Connecting and the server's name
        // before it returns to QML.
        QCOMPARE(object->property("state").toInt(), int(VpnConnectionState::Connecting));
        QCOMPARE(object->property("server").toString(), QStringLiteral("Server de1"));
        // Five seconds of fixture time are enough to finish connecting; the active protocol is
        // checked after that.
        f.advance(5s);
        QCOMPARE(object->property("state").toInt(), int(VpnConnectionState::Connected));
        QCOMPARE(object->property("protocol").toString(), QStringLiteral("VLESS+Reality"));

        QMetaObject::invokeMethod(object.get(), "leave");
        // Disconnecting is not expected to be instant, so the clock moves on before the state is
        // read.
        f.advance(1s);
        QCOMPARE(object->property("state").toInt(), int(VpnConnectionState::Disconnected));
        AppScope::setCurrent(nullptr);
    }
};

QTEST_MAIN(TestConnectionInQml)
#include "tst_connection_in_qml.moc"
