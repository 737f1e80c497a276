#pragma once

#include "core/async/clock.h"
#include "core/channel/channel_messenger.h"
#include "core/channel/vpn_exception.h"
#include "core/channel/vpn_service.h"

#include <QCborMap>
#include <QList>

#include <functional>

namespace fakedetail {
// The event side of the channel; the method side is never reached (the calls are overridden).
class StatsEventMessenger : public ChannelMessenger {
public:
    QCoro::Task<ChannelReply> invoke(QString, QCborValue) override {
        co_return ChannelReply::ofKind(ChannelReply::Kind::NotImplemented);
    }
    void listen(const QString &) override { ++listens; }
    void cancel(const QString &) override {}
    int listens = 0;
};

// Built before the VpnService base and destroyed after it, which keeps a pointer to it.
struct MessengerHolder {
    std::unique_ptr<StatsEventMessenger> messenger = std::make_unique<StatsEventMessenger>();
};
} // namespace fakedetail

// A scripted engine behind VpnService, on the test's clock. Scripts decide what "connect" and
// each "getStatus" do; every call is logged with its virtual time. The stats stream is the real
// one, fed by driveStats().
class FakeVpnService : private fakedetail::MessengerHolder, public VpnService {
public:
    struct Call {
        QString method;   // "connect", "getStatus", "disconnect"
        Clock::ms at;     // virtual time of the call
        ConnectArgs args; // for "connect"
    };

    // What getStatus answers for the latest connect; poll counts from 0 for each connect.
    // Throw from it to play a failing query.
    using StatusScript = std::function<QCborMap(const ConnectArgs &lastConnect, int poll)>;
    // Runs at each connect; throw from it to play a refused call.
    using ConnectScript = std::function<void(const ConnectArgs &args)>;

    explicit FakeVpnService(Clock &clock) : VpnService(*messenger), m_clock(clock) {}

    StatusScript statusScript = [](const ConnectArgs &, int) { return state("connected", "10.8.0.2"); };
    ConnectScript connectScript = [](const ConnectArgs &) {};
    Clock::ms connectDelay{0};
    // Protocols whose connect the engine takes but never answers (an hour, on the test's clock).
    QStringList silentProtocols;
    Clock::ms disconnectDelay{0};
    bool disconnectFails = false;
    QList<Call> calls;

    QCoro::Task<bool> connect(ConnectArgs args) override {
        calls.append({QStringLiteral("connect"), m_clock.now(), args});
        m_last = args;
        m_poll = 0;
        if (connectDelay.count() > 0)
            co_await m_clock.sleepFor(connectDelay);
        if (silentProtocols.contains(args.protocol))
            co_await m_clock.sleepFor(std::chrono::hours(1));
        connectScript(args);
        co_return true;
    }
    QCoro::Task<> disconnect() override {
        calls.append({QStringLiteral("disconnect"), m_clock.now(), {}});
        if (disconnectDelay.count() > 0)
            co_await m_clock.sleepFor(disconnectDelay);
        if (disconnectFails)
            throw VpnException(QStringLiteral("Disconnect failed"), QStringLiteral("DISCONNECT"));
    }
    QCoro::Task<QCborMap> getStatus() override {
        calls.append({QStringLiteral("getStatus"), m_clock.now(), {}});
        co_return statusScript(m_last, m_poll++);
    }

    // The engine sends one speed event.
    void driveStats(const QCborValue &event) {
        emit messenger->eventReceived(VpnService::kStatsChannel, event);
    }

    QList<Call> callsOf(const QString &method) const {
        QList<Call> out;
        for (const Call &c : calls)
            if (c.method == method)
                out.append(c);
        return out;
    }
    QStringList methods() const {
        QStringList out;
        for (const Call &c : calls)
            out.append(c.method);
        return out;
    }

    static QCborMap state(const QString &state, const QString &vpnIp = {}, const QString &protocol = {},
                          const QString &errorMessage = {}) {
        QCborMap m;
        m.insert(QStringLiteral("state"), state);
        if (!vpnIp.isEmpty())
            m.insert(QStringLiteral("vpnIp"), vpnIp);
        if (!protocol.isEmpty())
            m.insert(QStringLiteral("protocol"), protocol);
        if (!errorMessage.isEmpty())
            m.insert(QStringLiteral("errorMessage"), errorMessage);
        return m;
    }

    fakedetail::StatsEventMessenger &engineMessenger() { return *messenger; }

private:
    Clock &m_clock;
    ConnectArgs m_last;
    int m_poll = 0;
};
