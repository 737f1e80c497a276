#pragma once

#include <QCoroTask>

#include <memory>

class AppScope;

// The three questions asked of the current network. Each answers a boolean and never fails.
class NetworkProbes {
public:
    virtual ~NetworkProbes() = default;

    // Can a name be looked up (UDP gets out)?
    virtual QCoro::Task<bool> testUdp() = 0;
    // Does a direct TCP connection to a public resolver's TLS port get through?
    virtual QCoro::Task<bool> testDirectTls() = 0;
    // Does something other than the open internet answer plain HTTP (a captive portal)?
    virtual QCoro::Task<bool> testCaptivePortal() = 0;

    static std::unique_ptr<NetworkProbes> provide(AppScope &scope);
};
