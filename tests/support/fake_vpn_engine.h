/*
 * Plays a VPN engine whose connect has no timer of its own. An accepted connect stores its outcome
 * and the clock's time, and a later getStatus() or state() works out through settle() whether that
 * outcome is due. disconnect() and dropTunnel() set the state directly. Settings calls take
 * another path: they are logged, shown to onCall, delayed, and then fail if the test's flags or
 * `failures` say so.
 */
#pragma once

#include "core/async/clock.h"
#include "core/channel/channel_error.h"
#include "core/channel/channel_messenger.h"
#include "core/channel/missing_handler.h"
#include "core/channel/vpn_exception.h"
#include "core/channel/vpn_service.h"

#include <QCborMap>
#include <QHash>
#include <QStringList>

#include <chrono>
#include <functional>

// A tunnel engine on the test's clock, in place of VpnService: "connect" starts a tunnel that,
// per protocol, comes up (or fails, or never leaves "connecting") after a scripted time; getStatus
// reports it; disconnect takes it down (or hangs, or fails). Every call is counted.
class FakeVpnEngine : public VpnService {
public:
    // Never stays at "connecting" until another call changes the state, and Refuse fails the
    // connect call itself, so `after` matters for Up and Error alone. An empty vpnIp or a false
    // reportProtocol leaves that key out of a connected status.
    struct Outcome {
        enum class Kind { Up, Error, Never, Refuse } kind = Kind::Up;
        std::chrono::milliseconds after{1500};
        std::optional<QString> vpnIp = QStringLiteral("203.0.113.7");
        bool reportProtocol = true;
        std::optional<QString> errorMessage; // Error: the status's message; Refuse: the VpnException's
    };

    explicit FakeVpnEngine(Clock &clock) : VpnService(s_messenger), m_clock(clock) {}

    QCoro::Task<bool> connect(ConnectArgs args) override {
        connectedProtocols.append(args.protocol);
        const Outcome outcome = outcomes.value(args.protocol, defaultOutcome);
        // A refusal throws before the state is touched: the protocol is already recorded, but an
        // earlier tunnel stays as it was.
        if (outcome.kind == Outcome::Kind::Refuse)
            throw VpnException(outcome.errorMessage.value_or(QStringLiteral("Connection failed")),
                               QStringLiteral("CONNECT_FAILED"));
        m_state = QStringLiteral("connecting");
        m_protocol = args.protocol;
        m_outcome = outcome;
        // A second connect replaces both outcome and start time, so the wait begins again.
        m_since = m_clock.now();
        co_return true;
    }

    // The state changes last, so a status asked during the delay, or after a failed disconnect,
    // does not show "disconnected" yet; a pending connect can even come up meanwhile.
    QCoro::Task<> disconnect() override {
        ++disconnectCalls;
        if (disconnectDelay.count() > 0)
            co_await m_clock.sleepFor(disconnectDelay);
        if (disconnectFails)
            throw VpnException(QStringLiteral("Disconnect failed"), QStringLiteral("DISCONNECT"));
        m_state = QStringLiteral("disconnected");
    }

    QCoro::Task<QCborMap> getStatus() override {
        ++statusCalls;
        if (statusFails)
            throw VpnException(QStringLiteral("Status query failed"), QStringLiteral("STATUS"));
        settle();
        QCborMap status;
        status.insert(QStringLiteral("state"), m_state);
        if (m_state == u"connected") {
            if (m_outcome.vpnIp)
                status.insert(QStringLiteral("vpnIp"), *m_outcome.vpnIp);
            if (m_outcome.reportProtocol)
                status.insert(QStringLiteral("protocol"), m_protocol);
        }
        // The stored message outlives the error state, so it is reported only while the state is
        // "error".
        if (m_state == u"error" && m_errorMessage)
            status.insert(QStringLiteral("errorMessage"), *m_errorMessage);
        co_return status;
    }

    QCoro::Task<> setKillSwitch(bool enabled) override {
        killSwitchCalls.append(enabled);
        QCborMap args;
        args.insert(QStringLiteral("enabled"), enabled);
        invocations.append({QStringLiteral("setKillSwitch"), args});
        if (onCall)
            onCall(QStringLiteral("setKillSwitch"), args);
        if (settingDelay.count() > 0)
            co_await m_clock.sleepFor(settingDelay);
        // The flags are read after the delay, so a test can still change the result while the call
        // waits. With refuseKillSwitchOn alone, true throws and false goes on to the scripted
        // failures.
        if (killSwitchFails || (refuseKillSwitchOn && enabled))
            throw VpnException(QStringLiteral("Kill switch update failed"), QStringLiteral("KS"));
        failIfScripted(QStringLiteral("setKillSwitch"));
    }

    QCoro::Task<QCborValue> invokeMethod(QString method, std::optional<QCborMap> args) override {
        otherMethods.append(method);
        invocations.append({method, args.value_or(QCborMap())});
        if (onCall)
            onCall(method, args.value_or(QCborMap()));
        if (settingDelay.count() > 0)
            co_await m_clock.sleepFor(settingDelay);
        failIfScripted(method);
        co_return results.value(method);
    }

    void resetStatsStream() override { ++statsResets; }

    // The engine loses the tunnel on its own.
    void dropTunnel(std::optional<QString> message) {
        // Overrides a pending outcome too: settle() acts only on "connecting", so the error stays
        // until an accepted connect or a completed disconnect.
        m_state = QStringLiteral("error");
        m_errorMessage = std::move(message);
    }
    QString state() {
        settle();
        return m_state;
    }

    Outcome defaultOutcome;
    QHash<QString, Outcome> outcomes; // by the protocol's engine name
    std::chrono::milliseconds disconnectDelay{0};
    bool disconnectFails = false;
    bool statusFails = false;
    bool killSwitchFails = false;
    bool refuseKillSwitchOn = false; // refuses only turning it on

    // How the methods other than connect/disconnect/getStatus end, by method name.
    enum class Failure { None, Refuse, NoEngine, Channel };
    QHash<QString, Failure> failures;
    QHash<QString, QCborValue> results;        // answers of invokeMethod, null when absent
    std::chrono::milliseconds settingDelay{0}; // setKillSwitch and invokeMethod answer this late
    std::function<void(const QString &method, const QCborMap &args)> onCall; // as each call arrives
    struct Invocation {
        QString method;
        QCborMap args;
    };
    QList<Invocation> invocations; // setKillSwitch and invokeMethod, in order, with their arguments

    QStringList connectedProtocols; // "protocol" of every connect call
    int disconnectCalls = 0;
    int statusCalls = 0;
    int statsResets = 0;
    QList<bool> killSwitchCalls;
    QStringList otherMethods;

private:
    class NullMessenger : public ChannelMessenger {
    public:
        QCoro::Task<ChannelReply> invoke(QString, QCborValue) override {
            co_return ChannelReply::ofKind(ChannelReply::Kind::NoEngine, QStringLiteral("fake"));
        }
        void listen(const QString &) override {}
        void cancel(const QString &) override {}
    };
    // Static because the base constructor takes the messenger before this class's own members
    // exist; it holds no state, so engines can share it.
    static inline NullMessenger s_messenger;

    // A method without an entry counts as None. Each other kind throws its own exception type, so
    // a test can tell how the caller handles a refusal, a missing engine and a broken channel.
    void failIfScripted(const QString &method) {
        switch (failures.value(method, Failure::None)) {
        case Failure::None:
            return;
        case Failure::Refuse:
            throw VpnException(method + QStringLiteral(" refused"), QStringLiteral("REFUSED"));
        case Failure::NoEngine:
            throw MissingHandler(VpnService::kMethodChannel, method, QStringLiteral("engine not running"));
        case Failure::Channel:
            throw ChannelError(method, QStringLiteral("connection lost"));
        }
    }

    void settle() {
        if (m_state != u"connecting" || m_outcome.kind == Outcome::Kind::Never)
            return;
        // The bound is inclusive: for an Up outcome with `after` 1500 and a connect at 1000, a
        // look at 2499 still finds "connecting" and one at 2500 finds "connected".
        if (m_clock.now() - m_since < m_outcome.after)
            return;
        if (m_outcome.kind == Outcome::Kind::Up) {
            m_state = QStringLiteral("connected");
        } else {
            // Only Error gets here, as connect() throws on Refuse before storing it.
            m_state = QStringLiteral("error");
            m_errorMessage = m_outcome.errorMessage;
        }
    }

    Clock &m_clock;
    QString m_state = QStringLiteral("disconnected");
    QString m_protocol;
    Outcome m_outcome;
    std::optional<QString> m_errorMessage;
    Clock::ms m_since{0};
};
