/*
 * Checks that C++ value models can be read from QML as they are from C++. The test fills a
 * ModelHolder, publishes it as a context property, builds an inline QML object whose bindings read
 * through it, and compares the object's properties with the C++ side. The holder must be filled
 * before the object is created, because its CONSTANT properties send no change signals that would
 * refresh a binding.
 */
#include "shared/models/vpn_models.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>

// Hands a server and a sample to QML the way notifiers do: as gadget-valued properties.
class ModelHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServerModel server MEMBER server CONSTANT)
    Q_PROPERTY(ServerModel bare MEMBER bare CONSTANT)
    Q_PROPERTY(SpeedSample sample MEMBER sample CONSTANT)
public:
    ServerModel server;
    // Left at its defaults, so its ping is unset and has to reach QML as undefined rather than as
    // a number such as 0.
    ServerModel bare;
    SpeedSample sample;
};

class TestModelsInQml : public QObject {
    Q_OBJECT
private slots:
    void qmlReadsModelsAndEnumerations() {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(QORVANE_QML_DIR));
        ModelHolder holder;
        holder.server.id = QStringLiteral("de-1");
        holder.server.name = QStringLiteral("Frankfurt");
        holder.server.countryCode = QStringLiteral("de");
        // Both loads at 90 make the server count as unhealthy, which the "healthy" check below
        // expects.
        holder.server.cpuLoad = 90;
        holder.server.ramLoad = 90;
        holder.server.protocols = QStringList{QStringLiteral("vless")};
        holder.server.pingMs = 42;
        holder.sample.download = 12.5;
        // The context keeps a plain pointer and does not take ownership; the QML object, declared
        // later, is destroyed before the holder.
        engine.rootContext()->setContextProperty(QStringLiteral("holder"), &holder);

        QQmlComponent component(&engine);
        component.setData("import QtQml\n"
                          "import Qorvane.App\n"
                          "QtObject {\n"
                          "  property string name: holder.server.name\n"
                          "  property string flag: holder.server.flagEmoji\n"
                          "  property bool healthy: holder.server.isHealthy\n"
                          "  property int ping: holder.server.pingMs\n"
                          "  property bool noPing: holder.bare.pingMs === undefined\n"
                          "  property bool vless: holder.server.supportsProtocol('vless')\n"
                          "  property real down: holder.sample.download\n"
                          "  property int connected: VpnEnums.Connected\n"
                          "  property int hysteria: VpnEnums.Hysteria2\n"
                          "}\n",
                          QUrl());
        // create() returns null when the QML does not compile or an import is not found, and
        // errorString() then says why.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("name").toString(), QStringLiteral("Frankfurt"));
        QCOMPARE(object->property("flag").toString(), QStringLiteral("🇩🇪"));
        QCOMPARE(object->property("healthy").toBool(), false);
        QCOMPARE(object->property("ping").toInt(), 42);
        QCOMPARE(object->property("noPing").toBool(), true);
        QCOMPARE(object->property("vless").toBool(), true);
        QCOMPARE(object->property("down").toDouble(), 12.5);
        QCOMPARE(object->property("connected").toInt(), int(VpnConnectionState::Connected));
        QCOMPARE(object->property("hysteria").toInt(), int(VpnProtocol::Hysteria2));
    }
};

QTEST_MAIN(TestModelsInQml)
#include "tst_models_in_qml.moc"
