/*
 * Drives VpnService against a fake engine that records calls and subscriptions, gives scripted
 * replies and pushes events. A typical test builds the fake, then the service on it, sets a reply,
 * runs the call to its end with runTask() and looks at the result, the recorded calls or the
 * exception. Failures are told apart by type: an error reply becomes a VpnException, a call that
 * nobody handles a MissingHandler, and a lost connection or a result of the wrong shape a
 * ChannelError. The debug log is shared by the process, so a test that counts its entries clears
 * it first.
 */
#include "core/channel/channel_error.h"
#include "core/channel/missing_handler.h"
#include "core/channel/stats_stream.h"
#include "core/channel/vpn_exception.h"
#include "core/channel/vpn_service.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "support/fake_engine_messenger.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

using Kind = ChannelReply::Kind;
using Call = std::function<QCoro::Task<>(VpnService &)>;

// QCborMap iterates in the order of insertion, so the list shows the order in which the keys were
// sent. A value that is not a map gives an empty list, because toMap() then returns an empty map.
QStringList keysOf(const QCborValue &value) {
    QStringList keys;
    // Held in a local so that begin() and end() belong to the same map; calling toMap() twice
    // would give iterators of two different temporaries.
    const QCborMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << it.key().toString();
    return keys;
}

// Keeps the order of the entries, which makes the result usable where key order matters. Keys are
// read as Latin-1.
QCborMap cmap(std::initializer_list<std::pair<const char *, QCborValue>> entries) {
    QCborMap m;
    for (const auto &[k, v] : entries)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

// Turns a task with a result into one without, so that calls of different result types fit the one
// Call signature. An exception thrown by the inner task still passes through co_await to whoever
// runs the outer one. The task is taken by value and so lives in the coroutine frame until it is
// done.
template <typename T> QCoro::Task<> discard(QCoro::Task<T> task) {
    co_await std::move(task);
}

// Runs one VpnService call and returns its failure (nullptr when it succeeded).
std::exception_ptr failureOf(VpnService &vpn, const Call &call) {
    try {
        runTask(call(vpn));
    } catch (...) {
        // The returned pointer keeps the exception alive after this handler ends, so a test can
        // rethrow it later and sort it by type.
        return std::current_exception();
    }
    return nullptr;
}

// Maps a channel method name to a call that triggers it, so data rows can name the method as text.
// The table is built once, on first use. Looking up an unlisted name in this const map yields an
// empty function; running that throws std::bad_function_call, which failureOf() hands back like
// other failures, so a mistyped row ends in the catch-all branch of its test.
const QMap<QString, Call> &calls() {
    static const QMap<QString, Call> table = {
        // Plain functions returning the service's task: no coroutine frame of our own here.
        {"connect",
         [](VpnService &v) {
             return discard(v.connect({.vlessUri = "l", .serverId = "1", .protocol = "cdn"}));
         }},
        {"disconnect", [](VpnService &v) { return v.disconnect(); }},
        {"getStatus", [](VpnService &v) { return discard(v.getStatus()); }},
        {"setKillSwitch", [](VpnService &v) { return v.setKillSwitch(true); }},
        {"setDns",
         [](VpnService &v) {
             // Goes through the general invokeMethod() and not a named member, so this entry
             // covers the failure text that is made from the method name, "setDns failed".
             return discard(v.invokeMethod("setDns", cmap({{"server", QStringLiteral("x")}})));
         }},
    };
    return table;
}

} // namespace

class TestVpnService : public QObject {
    Q_OBJECT
private slots:
    void connectSendsThePartKeysInOrderWithOptionalKeysOnlyWhenGiven_data() {
        QTest::addColumn<VpnService::ConnectArgs>("args");
        QTest::addColumn<QStringList>("keys");
        const QStringList base = {"vlessUri", "serverId", "protocol"};
        QTest::newRow("no optional links")
            << VpnService::ConnectArgs{"vless://a@h:443", "7", "vlessReality"} << base;
        // vlessUri is one of the three base keys and is sent even when it is empty, while an
        // optional link that was not given leaves no key at all.
        QTest::newRow("empty vless link still sent") << VpnService::ConnectArgs{.vlessUri = "",
                                                                                .serverId = "7",
                                                                                .protocol = "wireguard",
                                                                                .wgConfig = "[Interface]"}
                                                     << base + QStringList{"wgConfig"};
        // All seven values are given, so the four optional keys follow the three base ones.
        QTest::newRow("all optional links")
            << VpnService::ConnectArgs{"v", "7", "hysteria2", "h", "c", "w", "a"}
            << base + QStringList{"hysteria2Uri", "cdnUri", "wgConfig", "awgConfig"};
        QTest::newRow("cdn and awg only") << VpnService::ConnectArgs{.vlessUri = "v",
                                                                     .serverId = "7",
                                                                     .protocol = "amneziaWg",
                                                                     .cdnUri = "c",
                                                                     .awgConfig = "a"}
                                          << base + QStringList{"cdnUri", "awgConfig"};
    }
    void connectSendsThePartKeysInOrderWithOptionalKeysOnlyWhenGiven() {
        QFETCH(VpnService::ConnectArgs, args);
        QFETCH(QStringList, keys);
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        // Set before the call, since the fake answers with what it holds when the call arrives.
        engine.setReply("connect", ChannelReply::ofResult(true));
        QCOMPARE(runTask(vpn.connect(args)), true);
        QCOMPARE(engine.calls.size(), 1);
        QCOMPARE(engine.calls[0].method, QStringLiteral("connect"));
        // Both sides are ordered lists, so a key that is sent in the wrong place fails as well as
        // a missing or extra one.
        QCOMPARE(keysOf(engine.calls[0].args), keys);
        const QCborMap sent = engine.calls[0].args.toMap();
        QCOMPARE(sent.value(QStringLiteral("vlessUri")).toString(), args.vlessUri);
        QCOMPARE(sent.value(QStringLiteral("protocol")).toString(), args.protocol);
        for (auto it = sent.begin(); it != sent.end(); ++it)
            QVERIFY2(it.value().isString(), "every connect value is text");
    }

    void methodsWithoutArgumentsSendNull() {
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        runTask(vpn.disconnect());
        runTask(vpn.getStatus());
        runTask(vpn.setKillSwitch(false));
        QCOMPARE(engine.calls.size(), 3);
        QVERIFY(engine.calls[0].args.isNull());
        QVERIFY(engine.calls[1].args.isNull());
        // The contrast to the two calls above: the switch has an argument, so it is sent as a map,
        // and false is sent as a value and not left out.
        QCOMPARE(engine.calls[2].args.toMap(), cmap({{"enabled", false}}));
    }

    void resultsAreNormalised() {
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        // Absent answers: the status reads as disconnected and nothing else, connect as false.
        QCOMPARE(runTask(vpn.getStatus()), cmap({{"state", QStringLiteral("disconnected")}}));
        QCOMPARE(runTask(vpn.connect({"v", "1", "cdn"})), false);
        // A status map is passed on whole.
        const QCborMap status = cmap({{"state", QStringLiteral("connected")},
                                      {"vpnIp", QStringLiteral("203.0.113.7")},
                                      {"protocol", QStringLiteral("cdn")}});
        engine.setReply("getStatus", ChannelReply::ofResult(status));
        // The extra keys vpnIp and protocol must come back too, which shows that a real status is
        // not cut down to its state.
        QCOMPARE(runTask(vpn.getStatus()), status);
        QCOMPARE(VpnService::connectedFromResult(false), false);
    }

    // The engine accepted the call; what it answers is not looked at beyond "true".
    void connectAnswerOfAnotherKindReadsAsFalse_data() {
        QTest::addColumn<QCborValue>("result");
        QTest::newRow("text") << QCborValue("true");
        QTest::newRow("number") << QCborValue(1);
        QTest::newRow("map") << QCborValue(QCborMap{{QStringLiteral("ok"), true}});
    }
    void connectAnswerOfAnotherKindReadsAsFalse() {
        QFETCH(QCborValue, result);
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        engine.setReply("connect", ChannelReply::ofResult(result));
        QCOMPARE(runTask(vpn.connect({"v", "1", "cdn"})), false);
        // The same service then gets a real boolean, which shows that the false above came from
        // the kind of the answer. The second setReply() replaces the first for this method.
        engine.setReply("connect", ChannelReply::ofResult(true));
        QCOMPARE(runTask(vpn.connect({"v", "1", "cdn"})), true);
    }

    void wrongResultShapesAreOtherFailures_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QCborValue>("result");
        // A status has to be a map. Unlike connect, where an odd answer reads as false, an odd
        // status is raised as a failure.
        QTest::newRow("status as a list") << "getStatus" << QCborValue(QCborArray{"connected"});
        QTest::newRow("status as text") << "getStatus" << QCborValue("connected");
    }
    void wrongResultShapesAreOtherFailures() {
        QFETCH(QString, method);
        QFETCH(QCborValue, result);
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        engine.setReply(method, ChannelReply::ofResult(result));
        const auto failure = failureOf(vpn, calls()[method]);
        // A null pointer means that the call succeeded. It has to be ruled out first, because
        // std::rethrow_exception() must not be given null.
        QVERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const ChannelError &e) {
            QCOMPARE(e.method(), method);
        } catch (...) {
            QFAIL("expected a ChannelError, not a VpnException");
        }
    }

    void engineErrorsBecomeVpnExceptions_data() {
        QTest::addColumn<QString>("method");
        // The optional keeps two cases apart: no message at all, which picks the fallback text of
        // the method, and an empty message, which is a message like any other.
        QTest::addColumn<std::optional<QString>>("engineMessage");
        QTest::addColumn<QString>("message");
        QTest::newRow("connect, no message") << "connect" << std::optional<QString>() << "Connection failed";
        QTest::newRow("disconnect, no message")
            << "disconnect" << std::optional<QString>() << "Disconnect failed";
        QTest::newRow("getStatus, no message")
            << "getStatus" << std::optional<QString>() << "Status query failed";
        QTest::newRow("setKillSwitch, no message")
            << "setKillSwitch" << std::optional<QString>() << "Kill switch update failed";
        QTest::newRow("settings method, no message")
            << "setDns" << std::optional<QString>() << "setDns failed";
        QTest::newRow("engine message wins")
            << "connect" << std::optional<QString>("TUN device busy") << "TUN device busy";
        // Just the absence of a message brings in the fallback, so the empty text is not replaced
        // by "Status query failed".
        QTest::newRow("empty engine message is kept") << "getStatus" << std::optional<QString>("") << "";
    }
    void engineErrorsBecomeVpnExceptions() {
        QFETCH(QString, method);
        QFETCH(std::optional<QString>, engineMessage);
        QFETCH(QString, message);
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        engine.setReply(method, ChannelReply::ofError("E_TUN", engineMessage));
        try {
            std::rethrow_exception(failureOf(vpn, calls()[method]));
        } catch (const VpnException &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.code(), std::optional<QString>("E_TUN"));
            QCOMPARE(e.describe(), "VpnException(E_TUN): " + message);
            // The log's generic description must give the same text as the exception's own, with
            // the code in it.
            QCOMPARE(DebugLog::describe(e), e.describe());
        } catch (...) {
            QFAIL("expected a VpnException");
        }
    }

    void vpnExceptionWithoutCodeSaysUnknown() {
        QCOMPARE(VpnException("Sin enlaces").describe(),
                 QStringLiteral("VpnException(unknown): Sin enlaces"));
        // what() carries the full description as UTF-8, so a handler that catches std::exception
        // still sees the code.
        QCOMPARE(QString::fromUtf8(VpnException("x", "C").what()), QStringLiteral("VpnException(C): x"));
    }

    void noHandlerIsMissingHandlerAndNotAVpnException_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("kind");
        // The rows are made from calls(), so a method added to that table is tested here without
        // further work. Its five entries give ten rows, one for each of the two kinds.
        for (const QString &method : calls().keys()) {
            // The kind travels as an int, a type that test columns know without registration, and
            // is cast back when the reply is set.
            QTest::addRow("%s not implemented", qPrintable(method)) << method << int(Kind::NotImplemented);
            QTest::addRow("%s engine absent", qPrintable(method)) << method << int(Kind::NoEngine);
        }
    }
    void noHandlerIsMissingHandlerAndNotAVpnException() {
        QFETCH(QString, method);
        QFETCH(int, kind);
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        engine.setReply(method, ChannelReply::ofKind(Kind(kind), "the engine is not running"));
        try {
            std::rethrow_exception(failureOf(vpn, calls()[method]));
        } catch (const VpnException &) {
            QFAIL("a missing handler must not look like an engine error");
        } catch (const MissingHandler &e) {
            QCOMPARE(e.method(), method);
            // The exception names the channel as well as the method, so a log line shows where the
            // handler was looked for.
            QCOMPARE(e.channel(), QStringLiteral("com.qorvane.vpn"));
            QVERIFY(e.describe().contains("MissingPlugin"));
        } catch (...) {
            QFAIL("expected MissingHandler");
        }
    }

    void lostConnectionIsAnOtherFailure() {
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        engine.setReply("disconnect",
                        ChannelReply::ofKind(Kind::ConnectionLost, "the engine closed the connection"));
        // A connection that closes during the call is neither an engine error nor a missing
        // handler, so it stays a plain channel failure.
        QVERIFY_THROWS_EXCEPTION(ChannelError, runTask(vpn.disconnect()));
    }

    void prepareVpnIsTrueWithoutEngineTraffic() {
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        QCOMPARE(runTask(vpn.prepareVpn()), true);
        QVERIFY(engine.calls.isEmpty());
        // Subscriptions are recorded apart from calls, so both lists are needed to show that
        // nothing was sent.
        QVERIFY(engine.listens.isEmpty());
    }

    void statsEventsAreConverted_data() {
        QTest::addColumn<QCborValue>("event");
        QTest::addColumn<double>("download");
        QTest::addColumn<double>("upload");
        // The integer 5 arrives as 5.0, and a speed that is missing counts as 0.
        QTest::newRow("int 5, upload missing") << QCborValue(cmap({{"downloadMbps", 5}})) << 5.0 << 0.0;
        QTest::newRow("doubles") << QCborValue(cmap({{"downloadMbps", 12.5}, {"uploadMbps", 3.25}})) << 12.5
                                 << 3.25;
        QTest::newRow("null values") << QCborValue(
                                            cmap({{"downloadMbps", QCborValue(nullptr)}, {"uploadMbps", 2}}))
                                     << 0.0 << 2.0;
        QTest::newRow("empty map") << QCborValue(QCborMap()) << 0.0 << 0.0;
        // An event that is not a map is not dropped: it is passed on as 0 and 0, and the test
        // expects one signal for it as for the others.
        QTest::newRow("list") << QCborValue(QCborArray{5, 6}) << 0.0 << 0.0;
        QTest::newRow("number") << QCborValue(42) << 0.0 << 0.0;
        QTest::newRow("null event") << QCborValue(nullptr) << 0.0 << 0.0;
        QTest::newRow("extra keys ignored")
            << QCborValue(cmap({{"uploadMbps", 1}, {"latency", QStringLiteral("x")}})) << 0.0 << 1.0;
    }
    void statsEventsAreConverted() {
        QFETCH(QCborValue, event);
        QFETCH(double, download);
        QFETCH(double, upload);
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        auto stream = vpn.statsStream();
        // The spy is attached before the event is driven, because the signal is not repeated for
        // late listeners.
        QSignalSpy spy(stream.get(), &StatsStream::statsEvent);
        engine.driveEvent("com.qorvane.vpn/stats", event);
        QCOMPARE(spy.size(), 1);
        // The first index picks the signal and the second its argument: download comes first, then
        // upload.
        QCOMPARE(spy[0][0].toDouble(), download);
        QCOMPARE(spy[0][1].toDouble(), upload);
    }

    void unreadableAndErrorEventsAreLoggedAndTheStreamGoesOn() {
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        auto stream = vpn.statsStream();
        QSignalSpy spy(stream.get(), &StatsStream::statsEvent);
        // Later checks count the log entries, so whatever was logged before must be gone.
        DebugLog::instance().clear();
        engine.driveEventError("com.qorvane.vpn/stats", "E_STATS", "counter reset");
        // A speed given as text is unreadable. It is logged and sends no signal, whereas a null or
        // missing speed counts as 0.
        engine.driveEvent("com.qorvane.vpn/stats", cmap({{"downloadMbps", QStringLiteral("fast")}}));
        // Belongs to another channel, so it causes neither a signal nor a log entry. Of the four
        // events one reaches the spy and two reach the log.
        engine.driveEvent("com.qorvane.vpn/other", cmap({{"downloadMbps", 9}}));
        engine.driveEvent("com.qorvane.vpn/stats", cmap({{"downloadMbps", 7}}));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toDouble(), 7.0);
        const auto entries = DebugLog::instance().entries();
        QCOMPARE(entries.size(), 2);
        // The log lists the newest entry first: the error was driven before the unreadable event,
        // yet it stands at index 1.
        QCOMPARE(entries[1].tag, QStringLiteral("VPN"));
        QVERIFY(entries[1].details->contains("E_STATS"));
    }

    void sameStreamUntilResetAndANewSubscriptionAfter() {
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        auto first = vpn.statsStream();
        QCOMPARE(vpn.statsStream(), first);
        // Asking twice gave one listen, so the second caller shares the subscription of the first.
        QCOMPARE(engine.listens, QStringList{"com.qorvane.vpn/stats"});
        vpn.resetStatsStream();
        auto second = vpn.statsStream();
        QVERIFY(second != first);
        // The engine is asked again and the old stream is not cancelled.
        QCOMPARE(engine.listens, (QStringList{"com.qorvane.vpn/stats", "com.qorvane.vpn/stats"}));
        QVERIFY(engine.cancels.isEmpty());
        // A listener that kept the old stream stays on it.
        QSignalSpy oldSpy(first.get(), &StatsStream::statsEvent);
        QSignalSpy newSpy(second.get(), &StatsStream::statsEvent);
        // One event reaches both streams, since the reset dropped the service's hold on the old
        // stream and did not end it.
        engine.driveEvent("com.qorvane.vpn/stats", cmap({{"downloadMbps", 1}}));
        QCOMPARE(oldSpy.size(), 1);
        QCOMPARE(newSpy.size(), 1);
    }

    void scopeProvidesOneServiceOnTheOverriddenMessenger() {
        AppScope scope;
        auto *engine = new FakeEngineMessenger;
        // The scope takes ownership here. The raw pointer is kept to look at the calls and is
        // valid while the scope holds the messenger. The override comes before the first get(), so
        // that the service is built on the fake.
        scope.override<ChannelMessenger>(std::unique_ptr<ChannelMessenger>(engine));
        VpnService &vpn = scope.get<VpnService>();
        QCOMPARE(&scope.get<VpnService>(), &vpn);
        runTask(vpn.getStatus());
        QCOMPARE(engine->calls.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVpnService)
#include "tst_vpn_service.moc"
