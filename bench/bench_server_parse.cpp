// Parses one catalogue reply of 10,000 server records into ServerModel values and prints the
// median time of several runs. Goal: under 20 ms on the build machine.
#include "core/json/json_tree.h"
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

// Builds the reply as text so both parsers get identical bytes. Record 7 takes countries[1],
// Spain, with cpuLoad 7, ramLoad 49.5 and ping 27.4: the digit after each point is fixed text
// behind the marker, which makes those values fractional.
QByteArray makeReply() {
    static const char *countries[][2] = {{"Germany", "DE"}, {"Spain", "ES"},         {"Japan", "JP"},
                                         {"Brazil", "BR"},  {"United States", "US"}, {"Netherlands", "NL"}};
    QByteArray body = "{\"servers\":[";
    for (int i = 0; i < kServers; ++i) {
        const auto &c = countries[i % 6];
        // A comma goes before each record except the first, since JSON allows none after the last.
        if (i)
            body += ',';
        body += QStringLiteral(
                    "{\"id\":\"srv-%1\",\"name\":\"%2 %1\",\"country\":\"%2\",\"countryCode\":\"%3\","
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

// Sorts its own copy, leaving the caller's times in order. With 15 runs it returns index 7, which
// has seven values on either side; the list must not be empty.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QByteArray reply = makeReply();
    std::vector<double> treeTimes;
    std::vector<double> cborTimes;
    qsizetype parsed = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The catalogue path: the fast tree straight into ServerModel values.
        QElapsedTimer timer;
        // Times the parse and the building of the list together. The tree and the list are freed
        // at the end of the round, after both readings, so their release is not counted.
        timer.start();
        const auto tree = JsonTree::parse(reply);
        const JsonNode records = tree->root().value(QLatin1String("servers"));
        QList<ServerModel> servers;
        servers.reserve(records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            servers.append(ServerModel::fromJson(records.at(i)));
        treeTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The printed record count comes from this path, as left by the last run.
        parsed = servers.size();

        // For comparison: through Qt's CBOR document (QCborMap records).
        timer.restart();
        const auto document = StrictJson::parse(reply);
        QList<ServerModel> viaCbor;
        // toMap() and toArray() return empty containers when the type does not match, so an
        // unexpected reply shape would time an empty loop here.
        const QCborArray list = document->toMap().value(QLatin1String("servers")).toArray();
        viaCbor.reserve(list.size());
        for (const QCborValue &record : list)
            viaCbor.append(ServerModel::fromJson(record.toMap()));
        cborTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("bench_server_parse: %lld records, %.1f KiB reply\n", static_cast<long long>(parsed),
                double(reply.size()) / 1024.0);
    // The goal is only printed beside the median; missing it does not change the exit code.
    std::printf("  JsonTree -> ServerModel:         median %.2f ms (goal < 20 ms)\n", median(treeTimes));
    std::printf("  QCborValue document -> ServerModel: median %.2f ms\n", median(cborTimes));
    return 0;
}
