// The app's single-instance link socket against what a local peer might send it: broken and
// oversized frames close only that connection, calls are answered, only "onDeepLink" navigates,
// and the socket bounds its connections and drops silent ones.

#include "core/async/manual_clock.h"
#include "core/channel/channel_frame.h"
#include "core/channel/frame_codec.h"
#include "frame/router/deep_link_service.h"
#include "frame/router/router.h"
#include "support/scripted_session_source.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Length prefix of a frame: four bytes, most significant first, counting the body and not the
// prefix itself.
QByteArray header(quint32 length) {
    QByteArray h(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, h.data());
    return h;
}

QByteArray framed(const QByteArray &body) {
    return header(quint32(body.size())) + body;
}

// The default id of 7 is what framesFromAPeer expects back in the answer, so a change here needs
// the same change there.
QByteArray callFrame(const QString &method, const QCborValue &args, quint64 id = 7) {
    return FrameCodec::encode(ChannelFrame::call(id, method, args).toMap());
}

// The link is taken as any CBOR value so that a test can also send one that is not text.
QCborMap linkArgs(const QCborValue &link) {
    QCborMap args;
    args.insert(QStringLiteral("link"), link);
    return args;
}

// A peer on the link socket, driven synchronously from the test.
std::unique_ptr<QLocalSocket> connectPeer(const QString &path) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    // Blocks for up to two seconds. On failure the result is null, so callers check the pointer
    // before they use it.
    if (!socket->waitForConnected(2000))
        return nullptr;
    return socket;
}

} // namespace

class TestLinkSocket : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    ScriptedSessionSource m_session;
    std::unique_ptr<Router> m_router;
    QString m_path;
    int m_socketNumber = 0;

    // The number grows with each call, so no two tests or rows listen on the same socket path
    // within the folder.
    QString nextPath() { return m_dir.filePath(QStringLiteral("app%1.sock").arg(++m_socketNumber)); }

private slots:
    // Runs before each test and each data row. The router starts over at /home with a signed-in
    // session, so a location of /home afterwards means that nothing navigated.
    void init() {
        m_session.drivePhase(SignInPhase::SignedIn);
        // The session phase is read through the callback when the router asks for it, not copied
        // when the router is built.
        m_router = std::make_unique<Router>(
            Router::Deps{[this] { return m_session.phase(); }, [] { return false; }});
        m_router->go(QStringLiteral("/home"));
        m_path = nextPath();
    }

    void framesFromAPeer_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closed");      // the connection is closed without an answer
        QTest::addColumn<QString>("location"); // where the router is afterwards

        QCborArray notAMap;
        notAMap.append(1);
        QByteArray trailing =
            callFrame(QStringLiteral("onDeepLink"), linkArgs(QStringLiteral("qorvane://servers")));
        // Drops the old four-byte prefix, adds a zero byte to the body and frames it again. The
        // new length covers the extra byte, so the frame is whole and only its content runs past
        // the end of the map.
        trailing = framed(trailing.mid(4) + QByteArray(1, '\0'));
        // The link alone has 70 * 1024 = 71680 characters, more than the 65536 bytes of 64 KiB,
        // while the frame is otherwise well formed. Only its size can get it refused.
        const QByteArray bigLink =
            callFrame(QStringLiteral("onDeepLink"),
                      linkArgs(QStringLiteral("qorvane://servers?") + QString(70 * 1024, QLatin1Char('a'))));

        QTest::newRow("link") << callFrame(QStringLiteral("onDeepLink"),
                                           linkArgs(QStringLiteral("qorvane://servers")))
                              << false << "/servers";
        // The link is one that would navigate under "onDeepLink", so the method name alone keeps
        // the router at /home. The caller still gets its answer.
        QTest::newRow("another method is answered and ignored")
            << callFrame(QStringLiteral("openSettings"), linkArgs(QStringLiteral("qorvane://servers")))
            << false << "/home";
        QTest::newRow("link that is not text")
            << callFrame(QStringLiteral("onDeepLink"), linkArgs(42)) << false << "/home";
        QTest::newRow("link from a foreign host")
            << callFrame(QStringLiteral("onDeepLink"), linkArgs(QStringLiteral("https://evil.test/servers")))
            << false << "/home";
        QTest::newRow("zero length") << header(0) << true << "/home";
        // The prefix announces 65537 bytes but only 100 follow. The connection must close on the
        // announced length, without waiting for the rest of the body.
        QTest::newRow("length past 64 KiB, body still coming")
            << header(64 * 1024 + 1) + QByteArray(100, 'x') << true << "/home";
        QTest::newRow("whole frame past 64 KiB") << bigLink << true << "/home";
        QTest::newRow("length past 1 MiB") << header(2 * 1024 * 1024) << true << "/home";
        QTest::newRow("body not a map") << framed(QCborValue(notAMap).toCbor()) << true << "/home";
        // The prefix matches the two bytes sent, so the frame itself is complete and the failure
        // comes from decoding its body.
        QTest::newRow("broken CBOR") << framed(QByteArray("\xa1\x61", 2)) << true << "/home";
        QTest::newRow("bytes after the map") << trailing << true << "/home";
        // This is a well-formed frame of the wrong kind: a peer may call but not send results.
        QTest::newRow("a result instead of a call")
            << FrameCodec::encode(ChannelFrame::result(1, QCborValue()).toMap()) << true << "/home";
        // Built by hand because callFrame() puts an id in each call. Method and link are good
        // ones, so the missing id is what closes the connection.
        QTest::newRow("a call without id")
            << framed(QCborMap{{QStringLiteral("method"), QStringLiteral("onDeepLink")},
                               {QStringLiteral("args"), linkArgs(QStringLiteral("qorvane://servers"))}}
                          .toCborValue()
                          .toCbor())
            << true << "/home";
    }
    void framesFromAPeer() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, closed);
        QFETCH(QString, location);
        DeepLinkService links(*m_router, QStringLiteral("app.qorvane.test"));
        QVERIFY(links.listen(m_path));
        auto peer = connectPeer(m_path);
        QVERIFY(peer);
        peer->write(bytes);
        peer->flush();
        if (closed) {
            QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QLocalSocket::UnconnectedState, 3000);
            // Nothing may have been written before the close; a refused frame gets no error reply.
            QCOMPARE(peer->readAll(), QByteArray());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() > 0, 3000);
            FrameCodec codec;
            codec.append(peer->readAll());
            QCborMap answer;
            // An answer is a frame like the call, so the same codec takes it apart. The bytes read
            // so far must already hold a complete one.
            QCOMPARE(codec.next(answer), FrameCodec::Status::Frame);
            QCOMPARE(ChannelFrame::fromMap(answer)->kind, ChannelFrame::Kind::Result);
            QCOMPARE(ChannelFrame::fromMap(answer)->id, quint64(7));
            // Being answered, even for an ignored method or link, leaves the connection open.
            QCOMPARE(peer->state(), QLocalSocket::ConnectedState);
        }
        QCOMPARE(m_router->location(), location);
        // Whatever one peer sent, the next one is served.
        QVERIFY(runTask(DeepLinkService::forward(m_path, QStringLiteral("qorvane://settings"))));
        QTRY_COMPARE(m_router->location(), QStringLiteral("/settings"));
    }

    void connectionsPastTheCapAreClosed() {
        DeepLinkService links(*m_router, QStringLiteral("app.qorvane.test"));
        QVERIFY(links.listen(m_path));
        std::vector<std::unique_ptr<QLocalSocket>> held;
        for (int i = 0; i < DeepLinkService::kMaxConnections; ++i) {
            held.push_back(connectPeer(m_path));
            QVERIFY(held.back());
        }
        // A peer can count as connected before the service has accepted it, so the test waits for
        // the service's own count to reach the cap.
        QTRY_COMPARE(links.openConnections(), DeepLinkService::kMaxConnections);
        auto extra = connectPeer(m_path);
        // The connection past the cap is made at first and closed by the service afterwards, so a
        // non-null peer is expected here.
        QVERIFY(extra);
        QTRY_COMPARE_WITH_TIMEOUT(extra->state(), QLocalSocket::UnconnectedState, 3000);
        for (const auto &socket : held)
            QCOMPARE(socket->state(), QLocalSocket::ConnectedState);

        // A place freed is a place taken again.
        held.front()->disconnectFromServer();
        // Waits until the service has noticed the disconnect. A forward sent earlier could still
        // meet a full house and be closed.
        QTRY_COMPARE(links.openConnections(), DeepLinkService::kMaxConnections - 1);
        QVERIFY(runTask(DeepLinkService::forward(m_path, QStringLiteral("qorvane://servers"))));
        QTRY_COMPARE(m_router->location(), QStringLiteral("/servers"));
    }

    // With L as the idle limit, both peers connect at 0 and one speaks at L - 1 s. At L + 1 s the
    // silent peer is past its limit, while the other has been quiet for only 2 s. A further L
    // drops that one too.
    void silentConnectionIsDroppedAfterTheIdleLimit() {
        ManualClock clock;
        DeepLinkService links(*m_router, QStringLiteral("app.qorvane.test"), clock);
        QVERIFY(links.listen(m_path));
        auto silent = connectPeer(m_path);
        auto partial = connectPeer(m_path);
        QVERIFY(silent && partial);
        QTRY_COMPARE(links.openConnections(), 2);
        clock.advance(DeepLinkService::kIdleLimit - 1s);
        const QByteArray frame =
            callFrame(QStringLiteral("onDeepLink"), linkArgs(QStringLiteral("qorvane://servers")));
        partial->write(frame.left(frame.size() - 1)); // speaking restarts its limit, but never finishes
        partial->flush();
        // Real time, not the manual clock: the service needs a turn of the event loop to read the
        // bytes and restart the limit before the clock moves on.
        QTest::qWait(100);
        clock.advance(2s);
        QTRY_COMPARE(silent->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(partial->state(), QLocalSocket::ConnectedState);
        clock.advance(DeepLinkService::kIdleLimit);
        QTRY_COMPARE(partial->state(), QLocalSocket::UnconnectedState);
        QTRY_COMPARE(links.openConnections(), 0);
        // The link was one byte short of a whole frame, so it must never reach the router.
        QCOMPARE(m_router->location(), QStringLiteral("/home"));
    }
};

QTEST_GUILESS_MAIN(TestLinkSocket)
#include "tst_link_socket.moc"
