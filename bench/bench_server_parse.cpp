// Parses one catalogue reply of 10,000 server records into ServerModel values and prints the
// median time of several runs. Goal: under 20 ms on the build machine.
#include "core/json/strict_json.h"
#include "shared/models/server_model.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kServers = 10000;
constexpr int kRuns = 15;

QByteArray makeReply() {
    static const char *countries[][2] = {{"Germany", "DE"}, {"Spain", "ES"}, {"Japan", "JP"}, {"Brazil", "BR"},
                                         {"United States", "US"}, {"Netherlands", "NL"}};
    QByteArray body = "{\"servers\":[";
    for (int i = 0; i < kServers; ++i) {
        const auto &c = countries[i % 6];
        if (i)
            body += ',';
        body += QStringLiteral("{\"id\":\"srv-%1\",\"name\":\"%2 %1\",\"country\":\"%2\",\"countryCode\":\"%3\","
                               "\"hostname\":\"s%1.example.net\",\"cpuLoad\":%4,\"ramLoad\":%5.5,"
                               "\"protocols\":[\"vless\",\"hysteria2\",\"wireguard\"],\"cdnUrl\":\"cdn%1.example.net\","
                               "\"ping\":%6.4,\"ports\":{\"standard\":443,\"restricted\":2053,\"cdn\":2096,"
                               "\"hysteria2\":8443}}")
                    .arg(i)
                    .arg(QLatin1String(c[0]), QLatin1String(c[1]))
                    .arg(i % 100)
                    .arg((i * 7) % 100)
                    .arg(20 + i % 200)
                    .toUtf8();
    }
    body += "]}";
    return body;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QByteArray reply = makeReply();
    std::vector<double> times;
    qsizetype parsed = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto document = StrictJson::parse(reply);
        QList<ServerModel> servers;
        const QCborArray records = document->toMap().value(QLatin1String("servers")).toArray();
        servers.reserve(records.size());
        for (const QCborValue &record : records)
            servers.append(ServerModel::fromJson(record.toMap()));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        parsed = servers.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("bench_server_parse: %lld records, %.1f KiB reply: median %.2f ms, best %.2f ms (goal < 20 ms)\n",
                static_cast<long long>(parsed), double(reply.size()) / 1024.0, times[times.size() / 2], times.front());
    return 0;
}
