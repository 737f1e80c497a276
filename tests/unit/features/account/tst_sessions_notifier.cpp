// Active sessions: the model's display rules, the reader, the order, and the notifier against the
// stand-in backend on loopback (list, close one, close all others, failure texts).

#include "core/async/manual_clock.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/sessions_notifier.h"
#include "shared/models/model_format_error.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QCborMap>
#include <QJsonDocument>
#include <QtTest>

namespace {

const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kSessions = QStringLiteral("/api/dashboard/sessions");

// A null body leaves whatever withStatus has set, while an empty but non-null one replaces it.
// Rows that do not care about the body therefore pass QByteArray() and not an empty literal.
BackendSim::Failure answer(int status, const QByteArray &body) {
    BackendSim::Failure f = BackendSim::Failure::withStatus(status);
    if (!body.isNull())
        f.body = body;
    return f;
}

SessionModel at(const QDateTime &lastActive) {
    SessionModel s;
    s.lastActive = lastActive;
    return s;
}

// Keeps the order of the list, so one comparison checks both which sessions are left and how they
// are sorted.
QStringList idsOf(const QList<SessionModel> &sessions) {
    QStringList ids;
    for (const SessionModel &s : sessions)
        ids << s.id;
    return ids;
}

} // namespace

class TstSessionsNotifier : public QObject {
    Q_OBJECT

    BackendSim m_sim;

    // Each member is handed the one before it, store to client and client to notifier, so their
    // order must stay as it is. Destruction runs the other way round. The clock is passed in and
    // has to be declared before the fixture.
    struct Fixture {
        MemorySecureStore store;
        SignInClient client;
        SessionsNotifier notifier;

        Fixture(Clock &clock, const QUrl &base) : client(clock, store, base), notifier(client, clock) {
            // The token is put both into the store and into the client before a test makes its
            // first request.
            runTask(store.write(QStringLiteral("session_token"), kDemoToken));
            client.setSession(kDemoToken);
        }
        const SessionsState &state() const { return notifier.state(); }
    };

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Qt Test calls this before each data row as well, so every row of failureTexts starts without
    // requests or scripted replies from the row before.
    void init() {
        m_sim.reset();
        DebugLog::instance().clear();
    }

    void relativeTime_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("Ahora mismo");
        // A negative age means that the session's clock is ahead of ours. It reads as just now and
        // never as a negative number of minutes.
        QTest::newRow("in the future") << qint64(-3600) << QStringLiteral("Ahora mismo");
        QTest::newRow("1 min") << qint64(60) << QStringLiteral("Hace 1 min");
        // Each unit is cut, not rounded: 3599 s is 59.98 minutes and gives 59. The next unit
        // starts exactly at its limit, so one second more gives "1 hora". Likewise 20 days are
        // 2.86 weeks and read as 2.
        QTest::newRow("59 min 59 s") << qint64(3599) << QStringLiteral("Hace 59 min");
        QTest::newRow("60 min") << qint64(3600) << QStringLiteral("Hace 1 hora");
        QTest::newRow("23 h") << qint64(23 * 3600) << QStringLiteral("Hace 23 horas");
        QTest::newRow("24 h") << qint64(86400) << QStringLiteral("Hace 1 dia");
        QTest::newRow("6 d 23 h") << qint64(6 * 86400 + 23 * 3600) << QStringLiteral("Hace 6 dias");
        QTest::newRow("7 d") << qint64(7 * 86400) << QStringLiteral("Hace 1 semana");
        QTest::newRow("13 d") << qint64(13 * 86400 + 3600) << QStringLiteral("Hace 1 semana");
        QTest::newRow("20 d") << qint64(20 * 86400) << QStringLiteral("Hace 2 semanas");
    }
    void relativeTime() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // The time now is passed in, so the rows do not depend on the machine's clock. Subtracting
        // the -3600 of the future row puts lastActive an hour after it.
        const QDateTime now(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
        QCOMPARE(at(now.addSecs(-secondsAgo)).relativeTime(now), text);
        // The same moment written in another offset is the same time ago.
        QCOMPARE(at(now.addSecs(-secondsAgo).toOffsetFromUtc(3 * 3600)).relativeTime(now), text);
    }

    void maskedIp_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("masked");
        // The first half of the address stays and the second half is hidden: two of the four parts
        // in IPv4, four of the eight groups in IPv6.
        QTest::newRow("IPv4") << "10.0.0.1"
                              << "10.0.*.*";
        QTest::newRow("default") << "0.0.0.0"
                                 << "0.0.*.*";
        QTest::newRow("full IPv6") << "2a02:9130:84a1:7f00:1c2e:5dff:fe3b:9a01"
                                   << "2a02:9130:84a1:7f00:*:*:*:*";
        // The short form is written out before masking. "::" stands for the five missing groups
        // here, giving 2001:db8:0:0:0:0:0:1, of which the first four stay. Cutting the text at its
        // colons would leave the final 1 visible.
        QTest::newRow("compressed IPv6") << "2001:db8::1"
                                         << "2001:db8:0:0:*:*:*:*";
        QTest::newRow("loopback IPv6") << "::1"
                                       << "0:0:0:0:*:*:*:*";
        // Text that is neither kind of address has no halves to hide and comes back unchanged.
        QTest::newRow("host name") << "vpn.example"
                                   << "vpn.example";
    }
    void maskedIp() {
        QFETCH(QString, address);
        QFETCH(QString, masked);
        SessionModel s;
        s.ipAddress = address;
        QCOMPARE(s.maskedIp(), masked);
    }

    void isMobile_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("agent"); // "-" absent
        QTest::addColumn<bool>("mobile");
        QTest::newRow("iPhone") << "iPhone"
                                << "-" << true;
        // The device name says nothing about a phone here, so the answer comes from the agent
        // alone. Either of the two is enough.
        QTest::newRow("Android agent") << "Portátil"
                                       << "Qorvane (Android 14)" << true;
        // The match looks for a piece of text anywhere in the name and not for whole words, so the
        // "ios" in "Kiosko" counts as mobile. This row pins that behaviour down.
        QTest::newRow("ios inside a name") << "Kiosko"
                                           << "-" << true;
        QTest::newRow("laptop") << "Linux desktop"
                                << "Qorvane (Linux)" << false;
    }
    void isMobile() {
        QFETCH(QString, device);
        QFETCH(QString, agent);
        QFETCH(bool, mobile);
        SessionModel s;
        s.deviceName = device;
        // The "-" rows leave the optional agent unset, which is not the same as an agent with
        // empty text.
        if (agent != QLatin1String("-"))
            s.userAgent = agent;
        QCOMPARE(s.isMobile(), mobile);
    }

    void readerDefaultsAndAlternates() {
        const QDateTime now(QDate(2026, 1, 15), QTime(12, 0));
        const SessionModel bare = SessionModel::fromJson(QCborMap(), now);
        QCOMPARE(bare.id, QString());
        QCOMPARE(bare.deviceName, QStringLiteral("Dispositivo desconocido"));
        QCOMPARE(bare.maskedIp(), QStringLiteral("0.0.*.*"));
        QCOMPARE(bare.lastActive, now);
        // Without an id there is nothing to name in a close request, so canClose is false although
        // the session is not the current one.
        QVERIFY(!bare.isCurrent && !bare.serverName && !bare.userAgent && !bare.canClose());

        QCborMap alt;
        // The second set of keys the reader accepts. The id comes as a number and must be turned
        // into text, because closeSession takes a string and puts it into the path.
        alt[QLatin1String("id")] = 42;
        alt[QLatin1String("device")] = QStringLiteral("Tablet");
        alt[QLatin1String("ip")] = QStringLiteral("192.168.1.9");
        alt[QLatin1String("updatedAt")] = QStringLiteral("2026-01-15T10:00:00Z");
        alt[QLatin1String("server")] = QStringLiteral("Madrid");
        const SessionModel s = SessionModel::fromJson(alt, now);
        QCOMPARE(s.id, QStringLiteral("42"));
        QCOMPARE(s.deviceName, QStringLiteral("Tablet"));
        QCOMPARE(s.ipAddress, QStringLiteral("192.168.1.9"));
        QCOMPARE(s.lastActive, QDateTime(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC));
        QCOMPARE(s.serverName, std::optional<QString>(QStringLiteral("Madrid")));

        // A missing isCurrent falls back to false, but one of the wrong type throws. The text
        // "true" is not taken for a boolean.
        QCborMap wrong;
        wrong[QLatin1String("isCurrent")] = QStringLiteral("true");
        QVERIFY_THROWS_EXCEPTION(ModelFormatError, SessionModel::fromJson(wrong, now));
    }

    void listsTheCurrentSessionFirstThenTheNewest() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        // A bare list; the current session is the oldest of all.
        m_sim.script(kSessions, answer(200, R"([
            {"id":"a","lastActive":"2026-01-10T10:00:00Z"},
            {"id":"cur","lastActive":"2020-01-01T00:00:00Z","isCurrent":true},
            {"id":"b","lastActive":"2026-01-12T10:00:00Z"},
            {"id":"c"}])"));
        runTask(f.notifier.fetchSessions());
        QCOMPARE(f.state().status, SessionsStatus::Loaded);
        // "c" has no time: it counts as now, the newest.
        QCOMPARE(idsOf(f.state().sessions), (QStringList{"cur", "c", "b", "a"}));
        QVERIFY(f.notifier.hasOthers());

        // An object without a "sessions" key is an empty list and no error. The earlier four
        // sessions must go, since a successful fetch replaces the list.
        m_sim.script(kSessions, answer(200, R"({"other":[]})"));
        runTask(f.notifier.fetchSessions());
        QCOMPARE(f.state().status, SessionsStatus::Loaded);
        QVERIFY(f.state().sessions.isEmpty());

        // One element that is not an object fails the whole reply, and the fetch ends in Error.
        m_sim.script(kSessions, answer(200, R"({"sessions":[3]})"));
        runTask(f.notifier.fetchSessions());
        QCOMPARE(f.state().status, SessionsStatus::Error);
        QCOMPARE(f.state().error,
                 std::optional<QString>(QStringLiteral("No se pudieron cargar las sesiones.")));
    }

    void closesOneThenAllOthersWithoutFetchingAgain() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchSessions());
        QCOMPARE(f.state().sessions.size(), 4);
        QCOMPARE(f.state().sessions.first().id, QStringLiteral("ses-7f3a91c2"));
        QVERIFY(f.state().sessions.first().isCurrent);

        // The closed session leaves the list as soon as the backend agrees, from 4 to 3, with no
        // second fetch behind it.
        QVERIFY(runTask(f.notifier.closeSession(QStringLiteral("ses-c91d0e57"))));
        QCOMPARE(f.state().sessions.size(), 3);
        QVERIFY(!f.state().isClosing);
        const auto deletes = m_sim.requests(kSessions + QStringLiteral("/ses-c91d0e57"));
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes[0].method, QByteArray("DELETE"));

        QVERIFY(runTask(f.notifier.closeAllOthers()));
        QCOMPARE(idsOf(f.state().sessions), QStringList{"ses-7f3a91c2"});
        QCOMPARE(m_sim.requests(kSessions + QStringLiteral("/all")).size(), 1);
        // Requests are matched by the exact path, so the two closes under /sessions/ are not
        // counted here. The single request is the first fetch, which proves that neither close
        // loaded the list again.
        QCOMPARE(m_sim.requests(kSessions).size(), 1);
        QVERIFY(!f.notifier.hasOthers());
    }

    void anIdIsOneEncodedSegmentAndAnEmptyOneIsNeverSent() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        // Three ids to try: one full of characters that mean something in a URL, one empty and one
        // missing altogether.
        m_sim.script(kSessions,
                     answer(200, R"({"sessions":[{"id":"x/../all?y"},{"id":""},{"deviceName":"z"}]})"));
        runTask(f.notifier.fetchSessions());
        QVERIFY(!f.state().sessions[1].canClose());

        QVERIFY(!runTask(f.notifier.closeSession(QString())));
        // Counts requests on every path, and the only one is the fetch. An empty id would leave a
        // path with no segment after /sessions/, so closeSession gives up before sending and the
        // list keeps its three entries.
        QCOMPARE(m_sim.requests().size(), 1);
        QCOMPARE(f.state().sessions.size(), 3);

        // The stand-in does not know that id: 404, but it was asked for exactly that one segment.
        QVERIFY(!runTask(f.notifier.closeSession(QStringLiteral("x/../all?y"))));
        const auto all = m_sim.requests();
        QCOMPARE(all.last().method, QByteArray("DELETE"));
        // The stand-in records the decoded path: the id arrived whole, with no query split off
        // and no "/../" folded away (unencoded, the client would have asked for ".../all").
        QCOMPARE(all.last().path, kSessions + QStringLiteral("/x/../all?y"));
        QVERIFY(all.last().query.isEmpty());
        QVERIFY(m_sim.requests(kSessions + QStringLiteral("/all")).isEmpty());
        QCOMPARE(f.state().error, std::optional<QString>(QStringLiteral("Sesion no encontrada")));
    }

    void failureTexts_data() {
        QTest::addColumn<int>("op"); // 0 fetch, 1 close one, 2 close all
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // A 401 has a fixed text, and the message "x" sent by the backend must not reach the user.
        QTest::newRow("fetch 401") << 0 << 401 << QByteArray(R"({"message":"x"})")
                                   << QStringLiteral("Sesion expirada. Inicia sesion de nuevo.");
        QTest::newRow("close 403") << 1 << 403 << QByteArray() << QStringLiteral("Accion no autorizada.");
        QTest::newRow("close all 502")
            << 2 << 502 << QByteArray() << QStringLiteral("Error del servidor. Intenta mas tarde.");
        // The message wins over the error as soon as it is present, even when empty. As empty text
        // cannot be shown, the general sentence takes its place and "e" is ignored. The next row
        // has no message, so there the error text is used.
        QTest::newRow("empty message beats error") << 1 << 400 << QByteArray(R"({"message":"","error":"e"})")
                                                   << QStringLiteral("Ocurrio un error. Intenta de nuevo.");
        QTest::newRow("error alone") << 2 << 400 << QByteArray(R"({"error":"Bloqueado"})")
                                     << QStringLiteral("Bloqueado");
        // For closing all others the status alone decides: a 200 is a success even if its body is
        // not JSON. The empty expected text marks this row as one that must succeed.
        QTest::newRow("close all wrong shape is fine") << 2 << 200 << QByteArray("nope") << QString();
    }
    void failureTexts() {
        QFETCH(int, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchSessions());
        // A copy, taken after a good load, against which the rows that fail check that no session
        // was lost.
        const QList<SessionModel> before = f.state().sessions;
        if (op == 0) {
            // Scripted only after the first fetch, so a list is already there when the second one
            // fails. The status turns to Error, yet the old sessions stay.
            m_sim.script(kSessions, answer(status, body));
            runTask(f.notifier.fetchSessions());
            QCOMPARE(f.state().status, SessionsStatus::Error);
            QCOMPARE(f.state().error, std::optional<QString>(error));
            QCOMPARE(f.state().sessions, before);
            return;
        }
        const QString path =
            op == 1 ? kSessions + QStringLiteral("/ses-2b8e44d0") : kSessions + QStringLiteral("/all");
        m_sim.script(path, answer(status, body));
        const bool ok = op == 1 ? runTask(f.notifier.closeSession(QStringLiteral("ses-2b8e44d0")))
                                : runTask(f.notifier.closeAllOthers());
        // Has to hold after success and failure alike, or the notifier would go on reporting a
        // close in progress.
        QVERIFY(!f.state().isClosing);
        // Unlike a failed fetch, a failed close does not touch the status: the list is still valid
        // and only the error text tells of the failure.
        QCOMPARE(f.state().status, SessionsStatus::Loaded);
        if (error.isEmpty()) {
            QVERIFY(ok);
            return;
        }
        QVERIFY(!ok);
        QCOMPARE(f.state().error, std::optional<QString>(error));
        // After a refused close the list is the same as before, so the session the user tried to
        // close is still there to be closed again.
        QCOMPARE(f.state().sessions, before);
    }
};

QTEST_GUILESS_MAIN(TstSessionsNotifier)
#include "tst_sessions_notifier.moc"
