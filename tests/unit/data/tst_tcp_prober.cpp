/*
 * Runs the TCP prober against real loopback sockets: an open port gives a time in milliseconds
 * below the limit, while a closed port, an empty host or port 0 gives no value.
 */
#include "data/services/tcp_prober.h"
#include "support/test_support.h"

#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

class TestTcpProber : public QObject {
    Q_OBJECT
private slots:
    void listeningPortGivesATime() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        SocketTcpProber prober;
        const auto ms = runTask(prober.connectTime(QStringLiteral("127.0.0.1"), server.serverPort(), 5s));
        QVERIFY(ms.has_value());
        QVERIFY(*ms >= 0 && *ms < 5000);
    }

    void closedPortOrBadInputGivesNothing() {
        quint16 closedPort = 0;
        {
            // Listening on port 0 lets the system pick a free port. The server closes when the
            // block ends, so the noted number then has no listener.
            QTcpServer server;
            QVERIFY(server.listen(QHostAddress::LocalHost, 0));
            closedPort = server.serverPort();
        }
        SocketTcpProber prober;
        QCOMPARE(runTask(prober.connectTime(QStringLiteral("127.0.0.1"), closedPort, 5s)), std::nullopt);
        QCOMPARE(runTask(prober.connectTime(QString(), 443, 5s)), std::nullopt);
        QCOMPARE(runTask(prober.connectTime(QStringLiteral("127.0.0.1"), 0, 5s)), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestTcpProber)
#include "tst_tcp_prober.moc"
