// The engine channel against the real stand-in engine process, over a socket in a temporary
// directory.
#include "core/channel/channel_error.h"
#include "core/channel/channel_frame.h"
#include "core/channel/local_socket_messenger.h"
#include "core/channel/method_channel.h"
#include "core/channel/missing_handler.h"
#include "core/channel/stats_stream.h"
#include "core/channel/vpn_exception.h"
#include "core/channel/vpn_service.h"
#include "core/log/debug_log.h"
#include "support/engine_sim.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace std::chrono_literals;

namespace {

using Engine = EngineSim;

// Builds the form in which the engine's call log shows a secret: the prefix, then the lowercase
// hex digest of the UTF-8 text.
QString sha(const QString &text) {
    return QStringLiteral("sha256:") +
           QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// QCborMap keeps its entries in insertion order rather than sorting them, so the list shows the
// order in which the keys were sent. A value that is not a map gives an empty list.
QStringList keysOf(const QCborValue &value) {
    QStringList keys;
    const QCborMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << it.key().toString();
    return keys;
}

// Appends the name when the task ends, whether it succeeded or threw; the result and the exception
// are dropped, so awaiting the returned task does not rethrow. It starts running at once. The name
// and the task live in the coroutine frame, but order is a reference and must outlive it.
template <typename T> QCoro::Task<> track(QStringList &order, QString name, QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
    order << name;
}

} // namespace

class TestEngineChannel : public QObject {
    Q_OBJECT
private slots:
    void connectArgumentsReachTheEngineInOrderWithSecretsHashed() {
        Engine engine;
        QVERIFY(engine.start());
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        const QString link = QStringLiteral("vless://0b7c9d1e-uuid@203.0.113.20:443?security=reality#de-1");
        runTask(vpn.connect({.vlessUri = link, .serverId = "7", .protocol = "vlessReality"}));
        runTask(vpn.connect({.vlessUri = link,
                             .serverId = "7",
                             .protocol = "amneziaWg",
                             .wgConfig = "wg",
                             .awgConfig = "awg"}));

        const auto connects = engine.callsOf("connect");
        QCOMPARE(connects.size(), 2);
        // Options left unset are not sent at all, not even as null: three keys here, five once
        // both configurations are given.
        QCOMPARE(keysOf(connects[0].value(QStringLiteral("args"))),
                 (QStringList{"vlessUri", "serverId", "protocol"}));
        QCOMPARE(keysOf(connects[1].value(QStringLiteral("args"))),
                 (QStringList{"vlessUri", "serverId", "protocol", "wgConfig", "awgConfig"}));
        const QCborMap args = connects[0].value(QStringLiteral("args")).toMap();
        QCOMPARE(args.value(QStringLiteral("vlessUri")).toString(), sha(link));
        QCOMPARE(args.value(QStringLiteral("serverId")).toString(), QStringLiteral("7"));
        // The port is no argument of the call; the engine takes it from the link, where 443
        // follows the host.
        QCOMPARE(connects[0].value(QStringLiteral("port")).toInteger(), 443);
        QCOMPARE(
            connects[1].value(QStringLiteral("args")).toMap().value(QStringLiteral("awgConfig")).toString(),
            sha("awg"));
    }

    void engineChecksArgumentKeysTypesAndOrder_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QCborValue>("args"); // keys in the order given here
        QTest::addColumn<bool>("accepted");
        // Inserts the entries one by one in the order written, which the swapped rows depend on.
        auto m = [](std::initializer_list<std::pair<const char *, QCborValue>> entries) {
            QCborMap map;
            for (const auto &[k, v] : entries)
                map.insert(QString::fromLatin1(k), v);
            return QCborValue(map);
        };
        // Already a CBOR text value, so using it for "enabled" tests the type of the value and not
        // the key.
        const QCborValue s = QStringLiteral("s");
        QTest::newRow("kill switch") << "setKillSwitch" << m({{"enabled", true}}) << true;
        QTest::newRow("kill switch as text") << "setKillSwitch" << m({{"enabled", s}}) << false;
        QTest::newRow("split app") << "setSplitTunnelApp" << m({{"packageName", s}, {"excluded", false}})
                                   << true;
        QTest::newRow("split app swapped")
            << "setSplitTunnelApp" << m({{"excluded", false}, {"packageName", s}}) << false;
        // The three leading keys are as they should be; what is wrong is cdnUri coming after
        // wgConfig.
        QTest::newRow("connect optional keys out of order") << "connect"
                                                            << m({{"vlessUri", s},
                                                                  {"serverId", s},
                                                                  {"protocol", QStringLiteral("cdn")},
                                                                  {"wgConfig", s},
                                                                  {"cdnUri", s}})
                                                            << false;
        QTest::newRow("connect unknown protocol")
            << "connect" << m({{"vlessUri", s}, {"serverId", s}, {"protocol", QStringLiteral("vless")}})
            << false;
        // A method that takes no arguments refuses a map with an entry in it instead of ignoring
        // it.
        QTest::newRow("status with arguments") << "getStatus" << m({{"x", 1}}) << false;
        QTest::newRow("dns") << "setDns" << m({{"server", QStringLiteral("Qorvane DNS")}}) << true;
        // Null is not a map, so the test below turns it into a call without arguments.
        QTest::newRow("ssid") << "getCurrentSsid" << QCborValue(nullptr) << true;
    }
    void engineChecksArgumentKeysTypesAndOrder() {
        QFETCH(QString, method);
        QFETCH(QCborValue, args);
        QFETCH(bool, accepted);
        Engine engine;
        QVERIFY(engine.start());
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        // Stays empty for a row whose args are null. No arguments and an empty map are different
        // things to pass to invokeMethod().
        std::optional<QCborMap> map;
        if (args.isMap())
            map = args.toMap();
        try {
            runTask(vpn.invokeMethod(method, map));
            // Reached only when the call returned; a refused call arrives in the handler instead.
            // Each path checks the expectation, so a wrong answer either way fails the row.
            QVERIFY(accepted);
        } catch (const VpnException &e) {
            QVERIFY2(!accepted, qPrintable(e.describe()));
            QCOMPARE(e.code(), std::optional<QString>("INVALID_ARGS"));
        }
    }

    void tunnelFollowsTheScriptPerProtocolAndPort() {
        Engine engine;
        QVERIFY(engine.start());
        // Entries are chosen by protocol and port, so the same protocol fails on 443 and comes up
        // on 2096. The polls of an entry are handed out in order, one for each getStatus.
        engine.script(R"({"tunnels": [
            {"protocol": "vlessReality", "port": 443, "polls": ["connecting", {"result": {"state": "error", "errorMessage": "Handshake failed"}}]},
            {"protocol": "vlessReality", "port": 2096, "polls": ["connecting", "connected"]},
            {"protocol": "hysteria2", "connect": {"error": {"code": "E_UDP"}}}]})");
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        // Every call uses up one scripted poll, so adding or removing a state() check shifts the
        // answers that follow.
        auto state = [&] { return runTask(vpn.getStatus()).value(QStringLiteral("state")).toString(); };

        QCOMPARE(state(), QStringLiteral("disconnected"));
        QCOMPARE(runTask(vpn.connect(
                     {.vlessUri = "vless://u@h:443", .serverId = "1", .protocol = "vlessReality"})),
                 true);
        QCOMPARE(state(), QStringLiteral("connecting"));
        // Asked for directly rather than through state(), because the state and its message must
        // come from the same answer.
        const QCborMap failed = runTask(vpn.getStatus());
        QCOMPARE(failed.value(QStringLiteral("state")).toString(), QStringLiteral("error"));
        QCOMPARE(failed.value(QStringLiteral("errorMessage")).toString(), QStringLiteral("Handshake failed"));

        // A new connect leaves the old state at once, on the first poll.
        runTask(vpn.connect({.vlessUri = "vless://u@h:2096", .serverId = "1", .protocol = "vlessReality"}));
        QCOMPARE(state(), QStringLiteral("connecting"));
        const QCborMap up = runTask(vpn.getStatus());
        QCOMPARE(up.value(QStringLiteral("state")).toString(), QStringLiteral("connected"));
        // The script gives no address for this tunnel; the engine fills in its own.
        QCOMPARE(up.value(QStringLiteral("vpnIp")).toString(), QStringLiteral("203.0.113.7"));
        QCOMPARE(up.value(QStringLiteral("protocol")).toString(), QStringLiteral("vlessReality"));
        // Connecting again to the tunnel that is already up starts its polls from the beginning,
        // so the next state is connecting and not connected.
        runTask(vpn.connect({.vlessUri = "vless://u@h:2096", .serverId = "1", .protocol = "vlessReality"}));
        QCOMPARE(state(), QStringLiteral("connecting"));

        try {
            runTask(vpn.connect({.vlessUri = "vless://u@h:443",
                                 .serverId = "1",
                                 .protocol = "hysteria2",
                                 .hysteria2Uri = "hy2://x"}));
            QFAIL("connect should fail");
        } catch (const VpnException &e) {
            // The script supplies only the code, so the text is the default one for a failed
            // connect.
            QCOMPARE(e.describe(), QStringLiteral("VpnException(E_UDP): Connection failed"));
        }
        runTask(vpn.disconnect());
        QCOMPARE(state(), QStringLiteral("disconnected"));
    }

    void scriptFileGivenAtStartIsUsedAndTheCallLogCanBeCleared() {
        Engine engine;
        // The engine's directory exists before it is started, so the script can be placed there
        // first and named on the command line.
        const QString script = engine.dir() + QStringLiteral("/script.json");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"methods": {"getCurrentSsid": {"result": "<unknown ssid>"}}})");
        file.close();
        QVERIFY(engine.start({"--script", script}));
        QCOMPARE(engine.control("getCurrentSsid").toString(), QStringLiteral("<unknown ssid>"));
        // Asking for the log with clear returns the entries collected so far and then empties it.
        // The one entry is the getCurrentSsid call; reading the log adds none, so the next count
        // is 0.
        QCOMPARE(engine.control("__calls", QCborMap({{QStringLiteral("clear"), true}})).toArray().size(), 1);
        QCOMPARE(engine.calls().size(), 0);
    }

    void timedTunnelConnectsAfterItsDelay() {
        Engine engine;
        QVERIFY(engine.start());
        // A timed entry follows the clock instead of the number of polls: connecting until 150 ms
        // have passed, connected after that. The 200 ms wait below leaves 50 ms to spare.
        engine.script(R"({"tunnels": [{"afterMs": 150}]})");
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        runTask(vpn.connect({.vlessUri = "v", .serverId = "1", .protocol = "wireguard", .wgConfig = "w"}));
        QCOMPARE(runTask(vpn.getStatus()).value(QStringLiteral("state")).toString(),
                 QStringLiteral("connecting"));
        QTest::qWait(200);
        const QCborMap up = runTask(vpn.getStatus());
        QCOMPARE(up.value(QStringLiteral("state")).toString(), QStringLiteral("connected"));
        QCOMPARE(up.value(QStringLiteral("protocol")).toString(), QStringLiteral("wireguard"));
    }

    void engineAnswersAreNormalised() {
        Engine engine;
        QVERIFY(engine.start());
        // A null answer has a meaning for each method: getStatus becomes a map with the state
        // disconnected, and connect becomes false. Neither is an error.
        engine.script(R"({"methods": {"getStatus": {"result": null}, "connect": {"result": null}}})");
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        QCOMPARE(runTask(vpn.getStatus()),
                 QCborMap({{QStringLiteral("state"), QStringLiteral("disconnected")}}));
        QCOMPARE(runTask(vpn.connect({.vlessUri = "v", .serverId = "1", .protocol = "cdn"})), false);

        engine.script(
            R"({"methods": {"getStatus": {"result": ["connected"]}, "setKillSwitch": {"error": {"code": "E_FW"}},
                          "setDns": {"notImplemented": true}}})");
        // A list where a map is due cannot be given a default as null can, so it counts as a
        // broken channel.
        QVERIFY_THROWS_EXCEPTION(ChannelError, runTask(vpn.getStatus()));
        try {
            runTask(vpn.setKillSwitch(true));
            QFAIL("setKillSwitch should fail");
        } catch (const VpnException &e) {
            // The code comes from the engine and the text from the default for this method, as
            // with connect.
            QCOMPARE(e.describe(), QStringLiteral("VpnException(E_FW): Kill switch update failed"));
        }
        QVERIFY_THROWS_EXCEPTION(
            MissingHandler,
            runTask(vpn.invokeMethod("setDns", QCborMap({{QStringLiteral("server"), QStringLiteral("x")}}))));
        // A method the engine does not know ends the same way as one scripted as not implemented.
        QVERIFY_THROWS_EXCEPTION(MissingHandler, runTask(vpn.invokeMethod("teleport")));
    }

    // Having no engine is reported as a missing handler and not as a channel error, so callers can
    // tell an absent engine from a broken one. It holds for a missing socket file and for a
    // missing directory around it.
    void absentEngineIsMissingHandler() {
        QTemporaryDir dir;
        LocalSocketMessenger messenger(dir.path() + QStringLiteral("/engine.sock"));
        VpnService vpn(messenger);
        QVERIFY_THROWS_EXCEPTION(MissingHandler, runTask(vpn.getStatus()));
        QVERIFY_THROWS_EXCEPTION(MissingHandler,
                                 runTask(vpn.connect({.vlessUri = "v", .serverId = "1", .protocol = "cdn"})));
        LocalSocketMessenger noDir(dir.path() + QStringLiteral("/missing/engine.sock"));
        VpnService vpn2(noDir);
        QVERIFY_THROWS_EXCEPTION(MissingHandler, runTask(vpn2.disconnect()));
    }

    void socketDirectoryOpenToOthersIsNotUsed() {
        Engine engine;
        QVERIFY(engine.start());
        // The socket lies in a subdirectory of its own, and it is the mode of that directory the
        // messenger looks at. The change adds read and enter for others while the owner keeps full
        // access, so the refusal is not caused by a lack of access.
        const QString dir = engine.dir() + QStringLiteral("/engine");
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther));
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        QVERIFY_THROWS_EXCEPTION(
            MissingHandler, runTask(vpn.connect({.vlessUri = "secret", .serverId = "1", .protocol = "cdn"})));
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // An exception alone would not show that nothing was sent. The engine's own log proves
        // that the link never reached it.
        QVERIFY(engine.callsOf("connect").isEmpty());
    }

    void overlappingCallsAnsweredOutOfOrderAreMatchedById() {
        Engine engine;
        QVERIFY(engine.start());
        // The delay turns the answers round: getStatus is sent first and answered after 300 ms,
        // while disconnect, sent second, is answered straight away.
        engine.script(R"({"methods": {"getStatus": {"delayMs": 300, "result": {"state": "connecting"}}}})");
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        QStringList order;
        std::optional<QCborMap> status;
        // The lambda object must outlive its coroutine: it holds the captures.
        auto pollFn = [&]() -> QCoro::Task<> {
            auto call = vpn.getStatus();
            status = co_await std::move(call);
            order << "getStatus";
        };
        // The coroutine runs at once up to its first wait, so getStatus is on its way before
        // disconnect is issued.
        auto poll = pollFn();
        auto stop = track(order, "disconnect", vpn.disconnect());
        runTask(std::move(stop));
        // Must finish before status is read below: the optional is empty until the late answer has
        // arrived.
        runTask(std::move(poll));
        QCOMPARE(order, (QStringList{"disconnect", "getStatus"}));
        // The order alone could be right with the answers swapped; the content shows that each
        // call got its own.
        QCOMPARE(status->value(QStringLiteral("state")).toString(), QStringLiteral("connecting"));
    }

    void brokenEngineFrameClosesTheConnectionAndFailsEveryCall_data() {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"oversize", "zeroLength", "truncated", "notMap", "trailing", "badShape",
                                 "unknownId", "request"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void brokenEngineFrameClosesTheConnectionAndFailsEveryCall() {
        QFETCH(QString, kind);
        Engine engine;
        QVERIFY(engine.start());
        // The script text is built at run time because the kind is put in for %1. The disconnect
        // call is never answered, so only the loss of the connection can end it.
        engine.control(
            "__script",
            fromJson(qPrintable(
                QStringLiteral(
                    R"({"methods": {"getStatus": {"frame": "%1", "delayMs": 50}, "disconnect": {"never": true}}})")
                    .arg(kind))));
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        QStringList order;
        // Issued before getStatus so that it is already waiting when the bad frame arrives.
        auto held = track(order, "disconnect", vpn.disconnect());
        QVERIFY_THROWS_EXCEPTION(ChannelError, runTask(vpn.getStatus()));
        QVERIFY(QTest::qWaitFor([&] { return order.size() == 1; }, 1000)); // the held call failed too
        QVERIFY(!messenger.isConnected());

        engine.script(R"({})");
        // The empty script takes the bad answer away, and this call opens a new connection by
        // itself: a broken frame costs the calls under way but not the messenger.
        QCOMPARE(runTask(vpn.getStatus()).value(QStringLiteral("state")).toString(),
                 QStringLiteral("disconnected"));
        QVERIFY(messenger.isConnected());
        // Already finished by now; track() kept its exception, so this does not throw.
        runTask(std::move(held));
    }

    void engineKilledMidCallFailsTheCallAtOnce() {
        Engine engine;
        QVERIFY(engine.start());
        engine.script(R"({"methods": {"connect": {"never": true}}})");
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        bool failed = false;
        QElapsedTimer sinceKill;
        auto callFn = [&]() -> QCoro::Task<> {
            try {
                auto task = vpn.connect({.vlessUri = "v", .serverId = "1", .protocol = "cdn"});
                co_await std::move(task);
            } catch (const ChannelError &) {
                failed = true;
            }
        };
        auto call = callFn();
        // The engine must have the call in its log before it is killed. Killed earlier, it would
        // simply be absent, which is a different failure from a connection lost in mid-call.
        QVERIFY(QTest::qWaitFor([&] { return engine.callsOf("connect").size() == 1; }, 2000));
        sinceKill.start();
        engine.kill();
        QVERIFY(QTest::qWaitFor([&] { return failed; }, 2000));
        // The wait above allows 2 s so that a slow failure is still seen; this check then holds it
        // to 1 s and says why.
        QVERIFY2(sinceKill.elapsed() < 1000, "the dropped connection must fail the call at once");
        runTask(std::move(call));
        // The socket file is left behind; nothing answers on it now.
        QVERIFY_THROWS_EXCEPTION(MissingHandler, runTask(vpn.getStatus()));
    }

    void oversizeCallIsRefusedAndTheConnectionStaysUp() {
        Engine engine;
        QVERIFY(engine.start());
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        // Opens the connection first, so the check after the refusal is about one that was already
        // in use.
        runTask(vpn.getStatus());
        // The text alone is as long as the largest frame; with the method name, the key and the
        // rest of the map around it the encoded call is certain to be over the limit.
        const QString huge(int(FrameCodec::kMaxFrameBytes), QLatin1Char('x'));
        QVERIFY_THROWS_EXCEPTION(
            ChannelError, runTask(vpn.invokeMethod("setDns", QCborMap({{QStringLiteral("server"), huge}}))));
        QVERIFY(messenger.isConnected());
        // The refused call must leave no partial bytes on the connection, or the engine could not
        // make sense of this one.
        runTask(vpn.getStatus());
    }

    void engineClosesTheConnectionOnABrokenClientFrame_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The length prefix of a frame: four bytes, most significant first. header(2) gives 00 00
        // 00 02.
        auto header = [](quint32 n) {
            QByteArray b(4, Qt::Uninitialized);
            qToBigEndian<quint32>(n, b.data());
            return b;
        };
        QTest::newRow("zero length") << header(0);
        // Only the prefix is sent, without a body, so the engine has to refuse on the announced
        // length and not wait for bytes that never come.
        QTest::newRow("over 1 MiB") << header(FrameCodec::kMaxFrameBytes + 1);
        // The list [1] encodes as the two bytes 81 01, so the frame is correct in length and valid
        // CBOR; only its type is wrong.
        const QByteArray list = QCborArray{1}.toCborValue().toCbor();
        QTest::newRow("not a map") << header(quint32(list.size())) + list;
        // Well formed, but of a kind that only the engine may send.
        QTest::newRow("answer sent to the engine")
            << FrameCodec::encode(ChannelFrame::result(1, true).toMap());
        // getStatus takes no arguments, yet the key itself must be there: leaving it out is not
        // the same as sending null.
        QTest::newRow("call without args key") << FrameCodec::encode(
            QCborMap({{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("getStatus")}}));
    }
    void engineClosesTheConnectionOnABrokenClientFrame() {
        QFETCH(QByteArray, bytes);
        Engine engine;
        QVERIFY(engine.start());
        // A plain socket is used because the messenger would not produce such frames.
        QLocalSocket raw;
        raw.connectToServer(engine.socketPath());
        QVERIFY(raw.waitForConnected(2000));
        raw.write(bytes);
        QVERIFY(raw.waitForDisconnected(2000));
        // Asked apart from the raw socket, so it shows that only the offending connection was
        // closed and the engine itself runs on.
        QCOMPARE(engine.control("getCurrentSsid").toString(),
                 QStringLiteral("QorvaneDemo")); // still serving others
    }

    void statsEventsArriveConvertedAndTheStreamSurvivesErrors() {
        Engine engine;
        QVERIFY(engine.start());
        // An interval of 0 means no periodic events, so the ones sent by hand below are all that
        // arrive and can be counted.
        engine.script(R"({"stats": {"intervalMs": 0}})");
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        auto stream = vpn.statsStream();
        QSignalSpy spy(stream.get(), &StatsStream::statsEvent);
        // Events sent before the engine has the listen frame would have no listener.
        QVERIFY(QTest::qWaitFor([&] { return engine.framesOf("listen") == 1; }, 2000));
        // Cleared here so that the entry looked for at the end can only come from the events
        // below.
        DebugLog::instance().clear();
        QCborMap five;
        five.insert(QStringLiteral("downloadMbps"), 5);
        QCborMap both;
        both.insert(QStringLiteral("downloadMbps"), 2.5);
        both.insert(QStringLiteral("uploadMbps"), 1);
        // Five events go out and four signals come back. The map with 5 gives (5, 0) with the
        // missing speed as zero, the list and the bare number give (0, 0), and the last map gives
        // (2.5, 1). The error gives no signal and is only logged, and the events after it still
        // arrive.
        engine.control("__emit", QCborMap({{QStringLiteral("event"), five}}));
        engine.control("__emit", QCborMap({{QStringLiteral("event"), QCborArray{1, 2}}}));
        engine.control("__emit", fromJson(R"({"error": {"code": "E_COUNTERS", "message": "reset"}})"));
        engine.control("__emit", QCborMap({{QStringLiteral("event"), 7}}));
        engine.control("__emit", QCborMap({{QStringLiteral("event"), both}}));
        QVERIFY(QTest::qWaitFor([&] { return spy.size() == 4; }, 2000));
        QCOMPARE(spy[0], (QVariantList{5.0, 0.0}));
        QCOMPARE(spy[1], (QVariantList{0.0, 0.0}));
        QCOMPARE(spy[2], (QVariantList{0.0, 0.0}));
        QCOMPARE(spy[3], (QVariantList{2.5, 1.0}));
        bool logged = false;
        // The details are optional, so an entry without any counts as empty text. One match among
        // all the entries is enough.
        for (const LogEntry &e : DebugLog::instance().entries())
            logged |= e.details.value_or(QString()).contains("E_COUNTERS");
        QVERIFY(logged);
    }

    void burstAndPeriodicEventsAreDelivered() {
        Engine engine;
        QVERIFY(engine.start());
        engine.script(
            R"({"stats": {"intervalMs": 20, "burst": 25, "events": [{"event": {"downloadMbps": 1}}]}})");
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        auto stream = vpn.statsStream();
        QSignalSpy spy(stream.get(), &StatsStream::statsEvent);
        // The burst has 25 events, so 28 needs at least three from the timer, which at 20 ms apart
        // takes about 60 ms of the 3 s allowed.
        QVERIFY(QTest::qWaitFor([&] { return spy.size() >= 28; }, 3000)); // the burst, then the timer
    }

    void sameSubscriptionUntilResetThenASecondListenWithoutCancel() {
        Engine engine;
        QVERIFY(engine.start());
        engine.script(R"({"stats": {"intervalMs": 0}})");
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        auto first = vpn.statsStream();
        // Asking again returns the same object, so several users share one subscription and the
        // engine sees one listen.
        QCOMPARE(vpn.statsStream(), first);
        QVERIFY(QTest::qWaitFor([&] { return engine.framesOf("listen") == 1; }, 2000));
        // Makes the service forget its stream, so the next request creates a new one. The old
        // object lives on because first still holds it.
        vpn.resetStatsStream();
        auto second = vpn.statsStream();
        QVERIFY(second != first);
        QVERIFY(QTest::qWaitFor([&] { return engine.framesOf("listen") == 2; }, 2000));
        // No cancel is sent, so the old stream keeps receiving alongside the new one.
        QCOMPARE(engine.framesOf("cancel"), 0);
        QSignalSpy oldSpy(first.get(), &StatsStream::statsEvent);
        QSignalSpy newSpy(second.get(), &StatsStream::statsEvent);
        engine.control("__emit", fromJson(R"({"event": {"uploadMbps": 3}})"));
        // One event reaches each stream exactly once, although the engine has been asked to listen
        // twice.
        QVERIFY(QTest::qWaitFor([&] { return oldSpy.size() == 1 && newSpy.size() == 1; }, 2000));
    }

    void listenedChannelIsAskedForAgainAfterTheEngineRestarts() {
        Engine engine;
        QVERIFY(engine.start());
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        auto stream = vpn.statsStream();
        QVERIFY(QTest::qWaitFor([&] { return engine.framesOf("listen") == 1; }, 2000));
        // The new process has the same socket path, so the messenger needs no change, but its
        // frame counts begin at zero.
        engine.stop();
        QVERIFY(engine.start());
        runTask(vpn.getStatus()); // the next call reconnects
        // A count of 1 therefore means a fresh listen. The test does not call statsStream() again,
        // so the messenger renewed the subscription itself when it reconnected.
        QVERIFY(QTest::qWaitFor([&] { return engine.framesOf("listen") == 1; }, 2000));
    }
};

// Runs with a plain core application: nothing here needs a display, only the event loop that
// sockets and coroutines depend on.
QTEST_GUILESS_MAIN(TestEngineChannel)
#include "tst_engine_channel.moc"
