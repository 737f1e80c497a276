/*
 * Runs the health check that follows a connection against a small HTTP server on loopback, with
 * the real clock and short limits. The check has no result to return and does not throw, so a test
 * clears the shared debug log, runs the check to its end and judges it by the first log entry. The
 * second test points it at a port where nothing listens.
 */
#include "core/async/clock.h"
#include "core/log/debug_log.h"
#include "features/connection/health_check.h"
#include "support/test_support.h"

#include <QHttpServer>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The trace endpoint on loopback; the route's answer is set per test.
struct TraceServer {
    // NoWarp and ServerError lead to the same log message and are told apart by the status in its
    // details. Hang keeps the request open so that the check runs into its own limit.
    enum class Mode { Warp, NoWarp, ServerError, Hang };
    Mode mode = Mode::Warp;
    QHttpServer server;
    // Unanswered responders are parked here, since letting one go would end the request. Declared
    // after server, they are destroyed before it.
    std::vector<std::shared_ptr<QHttpServerResponder>> held;
    quint16 port = 0;

    // The handler reads mode when a request arrives, so a test can set it after the server has
    // started.
    TraceServer() {
        server.route("/cdn-cgi/trace", [this](const QHttpServerRequest &, QHttpServerResponder &&responder) {
            switch (mode) {
            case Mode::Warp:
                responder.write("fl=1\nip=127.0.0.1\nwarp=off\n", "text/plain");
                break;
            case Mode::NoWarp:
                responder.write("fl=1\nip=127.0.0.1\n", "text/plain");
                break;
            case Mode::ServerError:
                responder.write(QHttpServerResponder::StatusCode::InternalServerError);
                break;
            case Mode::Hang:
                held.push_back(std::make_shared<QHttpServerResponder>(std::move(responder)));
                break;
            }
        });
        // Port 0 lets the system pick a free port, which listen() returns; 0 as the result means
        // that it could not listen.
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/cdn-cgi/trace").arg(port)); }
};

} // namespace

class TestHealthCheck : public QObject {
    Q_OBJECT
private slots:
    // A timed-out check leaves its waits on the aborted reply to be resumed by queued signals;
    // let them run so that every test ends with nothing half-done.
    void cleanup() {
        // processEvents() does not deliver deferred deletes posted at this loop level, so objects
        // given to deleteLater() need the explicit second call.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void outcomeIsOnlyLogged_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details");
        QTest::newRow("200 with warp=") << int(TraceServer::Mode::Warp) << "Post-connection health check: OK"
                                        << "";
        QTest::newRow("200 without warp=")
            << int(TraceServer::Mode::NoWarp) << "Health check: unexpected response"
            << "status=200";
        QTest::newRow("500") << int(TraceServer::Mode::ServerError) << "Health check: unexpected response"
                             << "status=500";
        QTest::newRow("no answer") << int(TraceServer::Mode::Hang) << "Health check: timed out"
                                   << "";
    }
    void outcomeIsOnlyLogged() {
        QFETCH(int, mode);
        QFETCH(QString, message);
        QFETCH(QString, details);
        TraceServer trace;
        QVERIFY(trace.port != 0);
        trace.mode = TraceServer::Mode(mode);
        SystemClock clock;
        // The hanging row waits on the real clock, so the limits are kept to a fraction of a
        // second.
        TraceHealthCheck check(trace.url(), clock, TraceHealthCheck::Timings{300ms, 300ms});
        DebugLog::instance().clear();
        runTask(check.run());
        const LogEntry entry = DebugLog::instance().entries().first();
        QCOMPARE(entry.tag, QStringLiteral("VPN"));
        QCOMPARE(entry.message, message);
        // Missing details and empty details count as the same here.
        QCOMPARE(entry.details.value_or(QString()), details);
    }

    void unreachableEndpointIsAFailure() {
        quint16 closed = 0;
        {
            // Listening for a moment yields a port that was free; leaving the block closes it
            // again, so the connection attempt is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closed = probe.serverPort();
        }
        SystemClock clock;
        TraceHealthCheck check(QUrl(QStringLiteral("http://127.0.0.1:%1/cdn-cgi/trace").arg(closed)), clock,
                               TraceHealthCheck::Timings{300ms, 300ms});
        DebugLog::instance().clear();
        runTask(check.run());
        const LogEntry entry = DebugLog::instance().entries().first();
        QCOMPARE(entry.message, QStringLiteral("Health check: failed"));
        // Network error texts tend to name the host, which must not end up in the log.
        QVERIFY(!entry.details.value_or(QString()).contains(QStringLiteral("127.0.0.1")));
    }
};

QTEST_GUILESS_MAIN(TestHealthCheck)
#include "tst_health_check.moc"
