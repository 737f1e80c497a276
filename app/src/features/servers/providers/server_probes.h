#pragma once

#include "shared/models/server_model.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

class TcpProber;

// Where a server is probed: its host at its standard port, or 443 when it has none.
struct ProbeTarget {
    QString host;
    int port = 0;

    static constexpr int kDefaultPort = 443;
    static ProbeTarget of(const ServerModel &server);
};

// One probe pass over many targets through the shared prober: at most `atOnce` connections are
// open at the same time (a catalogue of thousands would otherwise open thousands of sockets and
// run out of descriptors), each limited to `limit`. The results come back in the targets' order;
// a probe that fails or runs out of time gives none.
QCoro::Task<QList<std::optional<int>>> probeAll(TcpProber &prober, QList<ProbeTarget> targets,
                                                std::chrono::milliseconds limit, int atOnce);
