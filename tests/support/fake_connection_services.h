/*
 * Plays the links, addresses, monitor, health check and protocol order for connection tests. A
 * test sets public fields to choose answers, delays and failures, then reads the counters and
 * lists. Calls are recorded before any wait or throw, so failed attempts count too. Delays sleep
 * on the clock passed in and end only when that clock moves on.
 */
#pragma once

#include "core/async/clock.h"
#include "features/connection/connection_services.h"
#include "features/connection/health_check.h"
#include "features/connection/smart_protocol_selector.h"

#include <QHash>
#include <QList>

#include <stdexcept>

// Fakes of what the connection notifier uses besides the engine, all on the test's clock.

class FakeLinksSource : public LinksSource {
public:
    explicit FakeLinksSource(Clock &clock) : m_clock(clock) {
        links.vlessLink = QStringLiteral("vless://id@vpn.example.test:443?security=reality#x");
        links.hysteria2Link = QStringLiteral("hysteria2://secret@vpn.example.test:4443#x");
    }
    // The id is taken by value, so it stays valid while the coroutine is suspended.
    QCoro::Task<VpnLinks> getLinks(QString serverId) override {
        requested.append(serverId);
        if (delay.count() > 0)
            co_await m_clock.sleepFor(delay);
        // Checked after the delay, so a slow failure can be played. With `failing` at 2, two
        // requests throw and the third returns the links.
        if (failing > 0) {
            --failing;
            throw std::runtime_error(failure.toStdString());
        }
        // Returns a copy made after the delay: changes to `links` during the wait are seen, later
        // ones do not touch the answer.
        co_return VpnLinks(links);
    }
    void clear() override { ++clears; }

    VpnLinks links;
    int failing = 0; // the next n requests fail with `failure`
    QString failure = QStringLiteral("No se encontro credencial VPN. Cierra sesion e inicia de nuevo.");
    std::chrono::milliseconds delay{0};
    QStringList requested;
    int clears = 0;

private:
    Clock &m_clock;
};

class FakeAddressLookup : public AddressLookup {
public:
    explicit FakeAddressLookup(Clock &clock) : m_clock(clock) {}
    // `realIp` is read after the delay, so the test can change it while a lookup is pending.
    // Setting it to nullopt plays a lookup that found nothing.
    QCoro::Task<std::optional<QString>> fetchRealIp(bool forceRefresh) override {
        realIpCalls.append(forceRefresh);
        if (delay.count() > 0)
            co_await m_clock.sleepFor(delay);
        co_return std::optional<QString>(realIp);
    }
    // Answers at once; `delay` applies only to the real address.
    QCoro::Task<std::optional<QString>> fetchVpnIp() override {
        ++vpnIpCalls;
        co_return std::optional<QString>(vpnIp);
    }
    void invalidate() override { ++invalidations; }

    std::optional<QString> realIp = QStringLiteral("198.51.100.10");
    std::optional<QString> vpnIp = QStringLiteral("203.0.113.99");
    std::chrono::milliseconds delay{0};
    QList<bool> realIpCalls;
    int vpnIpCalls = 0;
    int invalidations = 0;

private:
    Clock &m_clock;
};

class FakeConnectionMonitor : public ConnectionMonitor {
public:
    void reset() override { ++resets; }
    // The callbacks are kept so that the test can call them itself. The throw comes last, so a
    // failed start still leaves `running` true and both callbacks stored.
    void start(std::function<bool()> isConnected, std::function<bool()> isAlive) override {
        ++starts;
        running = true;
        connectedTest = std::move(isConnected);
        aliveTest = std::move(isAlive);
        if (startFails)
            throw std::runtime_error("monitor broke");
    }
    void stop() override {
        ++stops;
        running = false;
    }

    bool startFails = false;
    bool running = false;
    int resets = 0;
    int starts = 0;
    int stops = 0;
    std::function<bool()> connectedTest;
    std::function<bool()> aliveTest;
};

class FakeHealthCheck : public HealthCheck {
public:
    // Ends without suspending, so awaiting it needs no clock movement.
    QCoro::Task<> run() override {
        ++runs;
        co_return;
    }
    int runs = 0;
};

// The selector with a fixed order; records what succeeded.
class FakeProtocolSelector : public SmartProtocolSelector {
public:
    using SmartProtocolSelector::SmartProtocolSelector;

    QCoro::Task<QList<VpnProtocol>> selectProtocols(VpnProtocol protocol) override {
        co_return withRequestedFirst(order, protocol);
    }
    // The protocol is noted even when `recordFails` makes the call throw.
    QCoro::Task<> recordSuccess(VpnProtocol protocol) override {
        recorded.append(protocol);
        if (recordFails)
            throw std::runtime_error("memory broke");
        co_return;
    }
    // Only counts; the base class version is not run.
    void onNetworkChanged() override { ++networkChanges; }

    QList<VpnProtocol> order{VpnProtocol::VlessReality, VpnProtocol::Hysteria2, VpnProtocol::Cdn,
                             VpnProtocol::Wireguard};
    QList<VpnProtocol> recorded;
    bool recordFails = false;
    int networkChanges = 0;
};
