/*
 * Runs the notification service against a fake server and a hand-driven clock, so texts, ids and
 * timed removals can be checked without a desktop or real waiting. A test builds a Fixture, shows
 * a notification by kind, then inspects the calls the backend recorded, moves the clock, or plays
 * a tap or a dismissal back through the backend. Taps come out in the fixture's delivered list and
 * in the NOTIF log lines. The service must be initialized before it shows anything, which is why
 * some tests build the fixture uninitialized and change the backend first.
 */
#include "core/async/manual_clock.h"
#include "platform/notifications/notification_service.h"
#include "support/fake_notification_backend.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// Wraps a task so that a test can see whether it has finished without blocking on it. The task is
// taken by value and moved into the co_await, while the flag is written through a raw pointer and
// must outlive the coroutine. If the task throws, the flag stays false.
QCoro::Task<> markDone(QCoro::Task<> task, bool *done) {
    co_await std::move(task);
    *done = true;
}
} // namespace

// The app's notifications over a fake notification server: what each kind shows, how the fixed
// ids replace and remove one another, and where a tap goes.
class TestNotificationService : public QObject {
    Q_OBJECT
private:
    // The clock and the backend are declared before the service because it is built from them, and
    // members are destroyed in reverse order. The tap callback captures this, so a Fixture has to
    // stay where it was constructed.
    struct Fixture {
        ManualClock clock;
        FakeNotificationBackend backend;
        NotificationService service{backend, clock};
        QStringList delivered;

        // Passing false leaves the service uninitialized, so a test can make the backend
        // unreachable or change its capabilities before calling initialize itself.
        explicit Fixture(bool initialize = true) {
            service.setActionCallback([this](const QString &id) { delivered << id; });
            if (initialize)
                runTask(service.initialize());
        }
        // Runs the show call for one kind to completion with fixed sample values, which the
        // expected texts below depend on. The ssid matters for "wifi" alone. An unknown kind
        // records a failure and returns from this helper, so the calling test does not stop by
        // itself.
        void show(const QString &kind, const QString &ssid = QString()) {
            if (kind == QStringLiteral("connected"))
                runTask(service.showVpnConnected(QStringLiteral("1.2 Mbps"), QStringLiteral("01:02:03"),
                                                 QStringLiteral("Frankfurt"), QStringLiteral("512 kbps")));
            else if (kind == QStringLiteral("disconnected"))
                runTask(service.showVpnDisconnected());
            else if (kind == QStringLiteral("traffic80"))
                runTask(service.showTrafficWarning80({QDateTime(QDate(2026, 3, 5), QTime(9, 0)), 2.0, 80}));
            else if (kind == QStringLiteral("traffic90"))
                runTask(service.showTrafficWarning90({QDateTime(QDate(2026, 3, 5), QTime(9, 0)), 3.46, 90}));
            else if (kind == QStringLiteral("exhausted"))
                runTask(service.showTrafficExhausted());
            else if (kind == QStringLiteral("wifi"))
                runTask(service.showInsecureWifiAlert(ssid));
            else
                QFAIL("unknown kind");
        }
    };

private slots:
    // Qt Test runs this before every test function and data row. The log is one shared instance,
    // so clearing it keeps lines from an earlier row out of the checks on the last line.
    void init() { DebugLog::instance().clear(); }

    void nothingIsShownBeforeInitialize() {
        Fixture f(false);
        for (const QString &kind :
             {QStringLiteral("connected"), QStringLiteral("disconnected"), QStringLiteral("traffic80"),
              QStringLiteral("traffic90"), QStringLiteral("exhausted"), QStringLiteral("wifi")})
            f.show(kind);
        runTask(f.service.dismissVpnNotification());
        QVERIFY(f.backend.calls.isEmpty());
        QVERIFY(f.backend.closeCalls.isEmpty());
        // The "disconnected" kind normally schedules its own removal; a pending count of 0 shows
        // that no timer was started either.
        QCOMPARE(f.clock.pendingCount(), 0);
    }

    void initializeFailsWhenNoServerAnswersAndShowsNothing() {
        Fixture f(false);
        f.backend.unreachable = true;
        QVERIFY_THROWS_EXCEPTION(NotificationError, runTask(f.service.initialize()));
        QVERIFY(!f.service.isInitialized());
        // A failed initialize leaves the service as it was before: later show calls return quietly
        // instead of throwing, and nothing reaches the backend.
        f.show(QStringLiteral("wifi"));
        QVERIFY(f.backend.calls.isEmpty());
    }

    void eachKindShowsItsTexts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("urgency");
        // In the desktop notification protocol this is in milliseconds, where 0 means it does not
        // expire and -1 leaves the time to the server. That is why the lasting status has 0 and
        // the warnings have -1.
        QTest::addColumn<int>("expire");
        QTest::addColumn<bool>("resident");

        QTest::newRow("connected status") << "connected"
                                          << ""
                                          << "Protegido · Frankfurt"
                                          << "01:02:03 · ⬇ 1.2 Mbps ⬆ 512 kbps" << 0 << 0 << true;
        QTest::newRow("disconnected notice, gone after 3 s")
            << "disconnected"
            << ""
            << "Desconectado"
            << "Tu VPN esta desactivada" << 0 << 3000 << false;
        // The fixture passes 5 March 2026, 9:00; the text keeps the day and the month name and
        // drops the year and the hour.
        QTest::newRow("80 %: day and month of exhaustion")
            << "traffic80"
            << ""
            << "Tu trafico llega al 80%"
            << "Al ritmo actual, se agota el 5 de marzo." << 1 << -1 << false;
        // The fixture passes 3.46 GB, which is rounded to one decimal as 3.5.
        QTest::newRow("90 %: one decimal of what is left")
            << "traffic90"
            << ""
            << "Quedan ~3.5 GB"
            << "Tu trafico se esta agotando. Revisa tus opciones." << 1 << -1 << false;
        QTest::newRow("used up") << "exhausted"
                                 << ""
                                 << "Trafico agotado"
                                 << "Has usado todo el trafico de este periodo: tu VPN queda en pausa." << 1
                                 << -1 << false;
        QTest::newRow("open Wi-Fi with a name, quoted")
            << "wifi"
            << "Cafe"
            << "Red WiFi insegura"
            << "Estas en una red WiFi \"Cafe\" sin VPN." << 1 << -1 << false;
        // An empty name switches the wording to "publica" instead of leaving an empty pair of
        // quotes.
        QTest::newRow("open Wi-Fi without a name")
            << "wifi"
            << ""
            << "Red WiFi insegura"
            << "Estas en una red WiFi publica sin VPN." << 1 << -1 << false;
    }
    void eachKindShowsItsTexts() {
        QFETCH(QString, kind);
        QFETCH(QString, ssid);
        Fixture f;
        f.show(kind, ssid);
        QCOMPARE(f.backend.calls.size(), 1);
        // A reference into the backend's call list, so nothing more may be shown while it is in
        // use.
        const DesktopNotification &n = f.backend.calls.first().notification;
        QTEST(n.summary, "summary");
        QTEST(n.body, "body");
        // The protocol defines urgency as a byte. It is read as uchar and then widened, because
        // QTEST needs the same type as the int column.
        QTEST(int(n.hints.value(QStringLiteral("urgency")).value<uchar>()), "urgency");
        QTEST(n.expireTimeout, "expire");
        QTEST(n.hints.value(QStringLiteral("resident")).toBool(), "resident");
        // A tap on the body is all the desktop form offers.
        QCOMPARE(n.actions, QStringList({QStringLiteral("default"), QString()}));
    }

    // Months outside 1 to 12 are pulled to the nearest end: 0 gives the name for 1, and 13 the
    // name for 12.
    void monthNamesStayWithinTheYear_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "enero";
        QTest::newRow("1") << 1 << "enero";
        QTest::newRow("3") << 3 << "marzo";
        QTest::newRow("9") << 9 << "septiembre";
        QTest::newRow("12") << 12 << "diciembre";
        QTest::newRow("13") << 13 << "diciembre";
    }
    void monthNamesStayWithinTheYear() {
        QFETCH(int, month);
        QTEST(NotificationService::monthName(month), "name");
    }

    void noActionIsOfferedToAServerWithoutActions() {
        Fixture f(false);
        // The list holds "body" but no "actions" capability, so even the default action of a body
        // tap has to be left out.
        f.backend.offered = {QStringLiteral("body")};
        runTask(f.service.initialize());
        f.show(QStringLiteral("wifi"));
        QVERIFY(f.backend.calls.first().notification.actions.isEmpty());
    }

    void theStatusReplacesItselfAndTheNoticeGoesThreeSecondsLater() {
        Fixture f;
        f.show(QStringLiteral("connected"));
        // The id the fake server gave to the first status; the later calls must name it in
        // replacesId to take over the same place on screen.
        const quint32 id = f.backend.calls.last().id;
        f.show(QStringLiteral("connected"));
        QCOMPARE(f.backend.calls.last().notification.replacesId, id);
        f.show(QStringLiteral("disconnected"));
        // The notice takes over the status's id, so the two kinds share one place and the screen
        // holds a single summary.
        QCOMPARE(f.backend.calls.last().notification.replacesId, id);
        QCOMPARE(f.backend.summaries(), QStringList{QStringLiteral("Desconectado")});

        // Tests both sides of the limit: at 2999 ms the notice is still there, and the next
        // millisecond makes 3000 and closes it.
        f.clock.advance(2999ms);
        QCOMPARE(f.backend.onScreen.size(), 1);
        f.clock.advance(1ms);
        QCOMPARE(f.backend.closeCalls, QList<quint32>{id});
        QVERIFY(f.backend.onScreen.isEmpty());

        // After the removal a new status is a new notification.
        f.show(QStringLiteral("connected"));
        // In the protocol a replacesId of 0 asks for a new notification, so the closed id must
        // have been forgotten.
        QCOMPARE(f.backend.calls.last().notification.replacesId, 0u);
    }

    // Showing the status does not cancel or restart the removal timer of the notice before it. The
    // timer starts with the notice, 1000 ms pass, the status takes over the id, and after 2000 ms
    // more the 3000 ms are reached and whatever holds that id is closed.
    void aStatusShownWithinTheThreeSecondsGoesWithTheNotice() {
        Fixture f;
        f.show(QStringLiteral("disconnected"));
        f.clock.advance(1000ms);
        f.show(QStringLiteral("connected"));
        QCOMPARE(f.backend.summaries(), QStringList{QStringLiteral("Protegido · Frankfurt")});
        f.clock.advance(2000ms);
        QVERIFY(f.backend.onScreen.isEmpty());
    }

    // Covers two calls made before the server has answered the first. The second cannot know which
    // id to replace until that answer comes, so it has to wait; otherwise two notifications would
    // end up on screen.
    void aReplacementWaitsForTheIdOfWhatItReplaces() {
        Fixture f;
        // With replies held, a show call stays suspended until driveReplies lets the server
        // answer.
        f.backend.holdReplies = true;
        bool firstDone = false;
        bool secondDone = false;
        auto first =
            markDone(f.service.showVpnConnected(QStringLiteral("1.0 Mbps"), QStringLiteral("00:00:01"),
                                                QStringLiteral("A"), QStringLiteral("0 kbps")),
                     &firstDone);
        // Started while the first call is still waiting for its id. A QCoro task begins running at
        // once, so both are in progress from here.
        auto second = markDone(f.service.showVpnDisconnected(), &secondDone);
        f.backend.driveReplies();
        QVERIFY(firstDone);
        // The first round of replies gives the first call its id. The second call still needs a
        // reply of its own, which the next round brings.
        QVERIFY(!secondDone);
        f.backend.driveReplies();
        QVERIFY(secondDone);
        QCOMPARE(f.backend.calls.size(), 2);
        QCOMPARE(f.backend.calls[1].notification.replacesId, f.backend.calls[0].id);
        QCOMPARE(f.backend.onScreen.size(), 1);
        // The removal timer must also work for a notice whose own sending was delayed.
        f.clock.advance(3000ms);
        QVERIFY(f.backend.onScreen.isEmpty());
    }

    void aNotificationThePersonClosedIsShownAnew() {
        Fixture f;
        f.show(QStringLiteral("traffic80"));
        // The server reports the notification as closed, so its id must be dropped; the next
        // warning of that kind then asks for a new one with 0.
        f.backend.driveDismiss(f.backend.calls.last().id);
        f.show(QStringLiteral("traffic80"));
        QCOMPARE(f.backend.calls.last().notification.replacesId, 0u);
        QCOMPARE(f.backend.onScreen.size(), 1);
    }

    // Each kind carries a fixed payload string, which is what the callback receives when the body
    // is tapped.
    void aTapOnTheBodyDeliversItsPayload_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::newRow("status") << "connected"
                                << "vpn_status";
        QTest::newRow("disconnected") << "disconnected"
                                      << "vpn_disconnected";
        QTest::newRow("80 %") << "traffic80"
                              << "traffic_80";
        QTest::newRow("90 %") << "traffic90"
                              << "traffic_90";
        QTest::newRow("used up") << "exhausted"
                                 << "traffic_100";
        QTest::newRow("Wi-Fi") << "wifi"
                               << "security_wifi";
    }
    void aTapOnTheBodyDeliversItsPayload() {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        Fixture f;
        f.show(kind);
        f.backend.driveTap(f.backend.calls.last().id);
        QCOMPARE(f.delivered, QStringList{payload});
        // A body tap counts as having no action, so the log shows action=null and the payload is
        // what gets delivered.
        QCOMPARE(logLines(QStringLiteral("NOTIF")).last(),
                 QStringLiteral("Notification tapped: payload=") + payload + QStringLiteral(", action=null"));
    }

    void tapsOnOthersNotificationsAndUnofferedActionsAreIgnored() {
        Fixture f;
        f.show(QStringLiteral("wifi"));
        // An id this service was not given, as when the tap belongs to another program's
        // notification.
        f.backend.driveTap(f.backend.calls.last().id + 1000);
        // The id is right, but the desktop form offered just "default", so this action key is
        // ignored.
        f.backend.driveTap(f.backend.calls.last().id, QStringLiteral("auto_connect"));
        QVERIFY(f.delivered.isEmpty());
    }

    // The columns are QVariant so that a row can tell an absent value (an invalid variant) from an
    // empty string. The log tells them apart too, as null and as nothing after the equals sign.
    void tapIdentifierIsTheActionElseThePayload_data() {
        QTest::addColumn<QVariant>("payload");
        QTest::addColumn<QVariant>("action");
        QTest::addColumn<QStringList>("delivered");
        QTest::addColumn<QString>("logged");
        const QVariant none;
        QTest::newRow("button of the Wi-Fi alert")
            << QVariant("security_wifi") << QVariant("auto_connect") << QStringList{"auto_connect"}
            << "Notification tapped: payload=security_wifi, action=auto_connect";
        QTest::newRow("body of the Wi-Fi alert")
            << QVariant("security_wifi") << none << QStringList{"security_wifi"}
            << "Notification tapped: payload=security_wifi, action=null";
        // For delivery an empty action counts as none and the payload is used, but the log still
        // shows it as empty and not as null.
        QTest::newRow("empty action id")
            << QVariant("traffic_90") << QVariant("") << QStringList{"traffic_90"}
            << "Notification tapped: payload=traffic_90, action=";
        // With neither value there is nothing to deliver, yet the tap is still logged.
        QTest::newRow("nothing at all")
            << none << none << QStringList{} << "Notification tapped: payload=null, action=null";
    }
    void tapIdentifierIsTheActionElseThePayload() {
        QFETCH(QVariant, payload);
        QFETCH(QVariant, action);
        Fixture f;
        const auto optional = [](const QVariant &v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        // Called directly and not through the backend, because the desktop form offers no button
        // that could produce the rows with an action.
        f.service.handleTap(optional(payload), optional(action));
        QTEST(f.delivered, "delivered");
        QTEST(logLines(QStringLiteral("NOTIF")).last(), "logged");
    }

    void withoutACallbackATapIsOnlyLogged() {
        Fixture f;
        // Replaces the callback set by the fixture with an empty one, which the service must cope
        // with while still writing the log line.
        f.service.setActionCallback({});
        f.service.handleTap(QStringLiteral("security_wifi"), std::nullopt);
        QVERIFY(f.delivered.isEmpty());
        QCOMPARE(logLines(QStringLiteral("NOTIF")).last(),
                 QStringLiteral("Notification tapped: payload=security_wifi, action=null"));
    }
};

QTEST_MAIN(TestNotificationService)
#include "tst_notification_service.moc"
