/*
 * Sends notifications through the app's service over a real session bus and checks both what a
 * recording server receives and what its signals set off. Calls go from the service through its
 * D-Bus backend to the fake server, which stores them; taps and closings come back as signals. One
 * server object is registered for the whole run and its records are cleared before each test,
 * while each test builds its own service, backend and hand-driven clock. The service has to be
 * initialised before it shows anything, and that step fails when nobody owns the server's bus
 * name.
 */
#include "core/async/manual_clock.h"
#include "platform/notifications/dbus_notification_backend.h"
#include "platform/notifications/notification_service.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A notification server on the test's private session bus, on a bus connection of its own so that
// it is a peer of its own, as the desktop's server would be.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as it arrived, without the icon argument, plus the id given in answer. The
    // fields are filled by position in Notify(), so their order must match the list there.
    struct Received {
        QString app;
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
        uint id;
    };
    QList<Received> received;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public slots:
    // The slot's name, parameter types and their order become the exported D-Bus signature.
    // Changing any of them makes the backend's call fail to find the method.
    uint Notify(const QString &app, uint replacesId, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout) {
        // A replacement keeps its id; otherwise a new one is taken. With m_next at 7 the first
        // notification gets 8, and a call replacing 8 answers 8 again without using up a number.
        const uint id = replacesId ? replacesId : ++m_next;
        received.append({app, replacesId, summary, body, actions, hints, timeout, id});
        return id;
    }
    QStringList GetCapabilities() { return capabilities; }
    // Records the request and reports the closing by signal within the same call.
    void CloseNotification(uint id) {
        closed.append(id);
        emit NotificationClosed(id, 3);
    }
    // Over D-Bus the return value comes first and the reference parameters follow as further
    // results, so the caller gets "fake", "test", "1", "1.2".
    QString GetServerInformation(QString &vendor, QString &version, QString &spec) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        spec = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    uint m_next = 7;
};

} // namespace

// The desktop notifications end to end over D-Bus: the app's service and its D-Bus client against a
// fake org.freedesktop.Notifications on the private session bus of the test run.
class TestDesktopNotifications : public QObject {
    Q_OBJECT
private:
    // A placeholder that is not connected, as the class has no default constructor.
    // cleanupTestCase() relies on this to do nothing when initTestCase() skipped.
    QDBusConnection m_serverBus{QStringLiteral("none")};
    FakeNotificationServer m_server;

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run inside dbus-run-session (scripts/test does)");
        // Opens a second connection under its own name instead of sharing sessionBus(), which the
        // client side uses. The same name is needed to disconnect it.
        m_serverBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notify"));
        QVERIFY(m_serverBus.isConnected());
        // The object goes up before the service name, so a client that sees the name also finds
        // the object. Exporting the signals is what puts an emitted tap on the bus.
        QVERIFY(
            m_serverBus.registerObject(DBusNotificationBackend::kPath, &m_server,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(m_serverBus.registerService(DBusNotificationBackend::kService));
    }
    void cleanupTestCase() {
        if (m_serverBus.isConnected()) {
            m_serverBus.unregisterService(DBusNotificationBackend::kService);
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-notify"));
        }
    }
    // Only the records are cleared; the ids keep rising from test to test, so tests read an id
    // from a record and never assume a number.
    void init() {
        m_server.received.clear();
        m_server.closed.clear();
    }

    void notifyReplaceAndCloseReachTheServer() {
        ManualClock clock;
        DBusNotificationBackend backend;
        NotificationService service(backend, clock);
        runTask(service.initialize());

        // The arguments are download speed, duration, server name and upload speed, as the
        // expected summary and body below show.
        runTask(service.showVpnConnected(QStringLiteral("1.2 Mbps"), QStringLiteral("00:10:00"),
                                         QStringLiteral("Frankfurt"), QStringLiteral("300 kbps")));
        QCOMPARE(m_server.received.size(), 1);
        const FakeNotificationServer::Received first = m_server.received.first();
        qInfo().noquote() << "the server received:" << first.app << "|" << first.summary << "|" << first.body
                          << "|" << first.actions << "|" << first.hints << "| timeout" << first.timeout;
        QCOMPARE(first.app, QStringLiteral("Qorvane"));
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.summary, QStringLiteral("Protegido · Frankfurt"));
        QCOMPARE(first.body, QStringLiteral("00:10:00 · ⬇ 1.2 Mbps ⬆ 300 kbps"));
        // Actions come as pairs of key and label; the default action has an empty label.
        QCOMPARE(first.actions, QStringList({QStringLiteral("default"), QString()}));
        QCOMPARE(first.hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(0));
        QCOMPARE(first.hints.value(QStringLiteral("resident")).toBool(), true);
        QCOMPARE(first.timeout, 0);

        runTask(service.showVpnDisconnected());
        // The second notification takes the place of the first by passing its id, so the same id
        // is closed below.
        QCOMPARE(m_server.received.last().replacesId, first.id);
        QCOMPARE(m_server.received.last().timeout, 3000);
        // The service closes the notification itself after the 3 s it also announced as the
        // timeout. The close call crosses the bus, hence the retrying comparison.
        clock.advance(3s);
        QTRY_COMPARE(m_server.closed, QList<uint>{first.id});
    }

    void onlyTheServersTapOnOurOwnNotificationActs() {
        ManualClock clock;
        DBusNotificationBackend backend;
        NotificationService service(backend, clock);
        QStringList delivered;
        service.setActionCallback([&delivered](const QString &id) { delivered << id; });
        runTask(service.initialize());
        runTask(service.showInsecureWifiAlert(QStringLiteral("Cafe")));
        const uint ours = m_server.received.last().id;

        // Another peer on the bus sends the same signal: not the server, so not a tap.
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
        // Path, interface, member and both arguments equal those of the real tap; only the sending
        // connection differs.
        QDBusMessage forged =
            QDBusMessage::createSignal(DBusNotificationBackend::kPath, DBusNotificationBackend::kInterface,
                                       QStringLiteral("ActionInvoked"));
        forged << ours << QStringLiteral("default");
        QVERIFY(other.send(forged));
        // The server reports a tap on someone else's notification.
        emit m_server.ActionInvoked(ours + 100, QStringLiteral("default"));
        // Then the real tap.
        emit m_server.ActionInvoked(ours, QStringLiteral("default"));
        QTRY_COMPARE(delivered, QStringList{QStringLiteral("security_wifi")});
        // The comparison above stops as soon as it holds, so this pause gives a wrongly accepted
        // tap time to show up as a second entry.
        QTest::qWait(50);
        QCOMPARE(delivered, QStringList{QStringLiteral("security_wifi")});
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    }

    void withoutAServerTheServiceDoesNotStart() {
        // Gives up only the name; the object and the connection stay, so registering the name
        // again at the end restores the server for whatever runs next.
        m_serverBus.unregisterService(DBusNotificationBackend::kService);
        ManualClock clock;
        DBusNotificationBackend backend;
        NotificationService service(backend, clock);
        QVERIFY_THROWS_EXCEPTION(NotificationError, runTask(service.initialize()));
        QVERIFY(!service.isInitialized());
        QVERIFY(m_serverBus.registerService(DBusNotificationBackend::kService));
    }
};

QTEST_MAIN(TestDesktopNotifications)
#include "tst_desktop_notifications.moc"
