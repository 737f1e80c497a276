#pragma once

#include "core/async/clock.h"
#include "features/connection/network_probes.h"

#include <QString>
#include <QUrl>

class QHostInfo;

// The probes over real sockets. Addresses come from Endpoints; every wait is on the injected clock.
//
// Outcomes, kept as the protocol order expects them (an unexpected failure reads as "usable", so a
// broken probe never hides a protocol):
//   UDP      true when the lookup gives an address; false on time-out or when the name does not
//            resolve; true on any other lookup failure
//   TLS      true when the TCP connection opens; false on time-out or a socket error
//   captive  true when the check answers anything but 204; false on time-out or no answer at all
class SocketNetworkProbes : public NetworkProbes {
public:
    struct Timings {
        Clock::ms lookupTimeout{3000};
        Clock::ms connectTimeout{3000};
        Clock::ms captiveOpenTimeout{3000};   // until the request is sent
        Clock::ms captiveAnswerTimeout{3000}; // from then until the answer's headers
    };
    struct Targets {
        QString lookupHost; // looked up by the UDP probe
        QString tlsHost;    // connected to by the TLS probe
        int tlsPort = 443;
        QUrl connectivityUrl; // plain-HTTP check ending in /generate_204
    };

    SocketNetworkProbes(Clock &clock, Targets targets);
    SocketNetworkProbes(Clock &clock, Targets targets, Timings timings);

    QCoro::Task<bool> testUdp() override;
    QCoro::Task<bool> testDirectTls() override;
    QCoro::Task<bool> testCaptivePortal() override;

    // The UDP probe's answer to a finished lookup: an address came back, or the lookup failed for
    // a reason other than the name not resolving (not a network verdict, so UDP is not ruled out).
    static bool udpUsable(const QHostInfo &lookup);

private:
    Clock &m_clock;
    Targets m_targets;
    Timings m_timings;
};
