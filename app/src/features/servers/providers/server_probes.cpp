#include "features/servers/providers/server_probes.h"

#include "data/services/tcp_prober.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Shared by the workers of one pass; each takes the next target until none is left.
struct Pass {
    QList<ProbeTarget> targets;
    QList<std::optional<int>> results;
    std::chrono::milliseconds limit;
    qsizetype next = 0;
};

QCoro::Task<> probeWorker(TcpProber &prober, std::shared_ptr<Pass> pass) {
    while (pass->next < pass->targets.size()) {
        const qsizetype i = pass->next++;
        const ProbeTarget target = pass->targets[i];
        auto probe = prober.connectTime(target.host, target.port, pass->limit);
        const std::optional<int> ms = co_await std::move(probe);
        pass->results[i] = ms;
    }
}

} // namespace

ProbeTarget ProbeTarget::of(const ServerModel &server) {
    return {server.hostname, server.portStandard.value_or(kDefaultPort)};
}

QCoro::Task<QList<std::optional<int>>> probeAll(TcpProber &prober, QList<ProbeTarget> targets,
                                                std::chrono::milliseconds limit, int atOnce) {
    auto pass = std::make_shared<Pass>();
    pass->results = QList<std::optional<int>>(targets.size());
    pass->targets = std::move(targets);
    pass->limit = limit;
    const qsizetype workerCount = std::min<qsizetype>(std::max(atOnce, 1), pass->targets.size());
    // Tasks start at once; each worker keeps one probe open until the targets run out.
    std::vector<QCoro::Task<>> workers;
    workers.reserve(size_t(workerCount));
    for (qsizetype w = 0; w < workerCount; ++w)
        workers.push_back(probeWorker(prober, pass));
    for (QCoro::Task<> &worker : workers)
        co_await std::move(worker);
    co_return pass->results;
}
