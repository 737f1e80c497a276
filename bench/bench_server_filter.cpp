// Filters and sorts a catalogue of 10,000 servers by a search text typed one key at a time (and
// erased again), through the list model and its filter model, and prints the median and the
// slowest keystroke. Goal: under 5 ms per keystroke. Baseline, measured in the same run: building
// the filtered and sorted list afresh on every keystroke (copy, filter, sort), as a view bound
// to a plain list would. Also times a ping update of one server (rows changed, no reset).
#include "bench_support.h"
#include "features/servers/models/country_group_model.h"
#include "features/servers/models/recommended_model.h"
#include "features/servers/models/server_filter_model.h"
#include "features/servers/models/server_list_model.h"
#include "shared/models/server_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::keystrokes;

constexpr int kServers = 10000;
constexpr int kRounds = 5;

QList<ServerModel> makeServers() {
    static const char *countries[][2] = {{"Germany", "DE"},   {"Spain", "ES"},         {"Japan", "JP"},
                                         {"Brazil", "BR"},    {"United States", "US"}, {"Netherlands", "NL"},
                                         {"Argentina", "AR"}, {"Singapore", "SG"}};
    QList<ServerModel> list;
    list.reserve(kServers);
    for (int i = 0; i < kServers; ++i) {
        const auto &c = countries[i % 8];
        ServerModel s;
        s.id = QStringLiteral("srv-%1").arg(i);
        s.name = QStringLiteral("%1 %2").arg(QLatin1String(c[0])).arg(i);
        s.country = QLatin1String(c[0]);
        s.countryCode = QLatin1String(c[1]);
        s.hostname = QStringLiteral("s%1.example.net").arg(i);
        s.cpuLoad = i % 100;
        s.ramLoad = (i * 7) % 100;
        if (i % 5)
            s.pingMs = 20 + (i * 13) % 400;
        list.append(s);
    }
    return list;
}

// The baseline: the filtered, sorted list made afresh from a plain list.
QList<ServerModel> applyFilter(const QList<ServerModel> &servers, const QString &query) {
    const QString q = query.toLower();
    QList<ServerModel> kept;
    for (const ServerModel &s : servers)
        if (q.isEmpty() || s.name.toLower().contains(q) || s.country.toLower().contains(q))
            kept.append(s);
    std::stable_sort(kept.begin(), kept.end(), [](const ServerModel &a, const ServerModel &b) {
        const int pa = a.pingMs.value_or(9999), pb = b.pingMs.value_or(9999);
        if (pa != pb)
            return pa < pb;
        return (a.cpuLoad + a.ramLoad) < (b.cpuLoad + b.ramLoad);
    });
    return kept;
}

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QList<ServerModel> servers = makeServers();
    const QStringList texts = keystrokes();

    ServerListModel model;
    QElapsedTimer timer;
    timer.start();
    model.setServers(servers);
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    ServerFilterModel filter;
    timer.restart();
    filter.setSourceModel(&model);
    const double firstSortMs = double(timer.nsecsElapsed()) / 1e6;

    std::vector<double> modelTimes;
    std::vector<double> baselineTimes;
    qsizetype shown = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const QString &text : texts) {
            timer.restart();
            filter.setQuery(text);
            modelTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            shown += filter.rowCount();

            timer.restart();
            const QList<ServerModel> fresh = applyFilter(servers, text);
            baselineTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            shown -= fresh.size();
        }
    }
    if (shown != 0)
        std::printf("MISMATCH: the filter model and the baseline disagree on the row count\n");

    // The servers tab also follows each keystroke with its recommended picks and, for the maps,
    // the countries of the filtered list: both recompute once per keystroke.
    std::vector<double> tabTimes;
    {
        RecommendedModel picks;
        CountryGroupModel countries;
        picks.setSourceModel(&filter);
        countries.setSourceModel(&filter);
        picks.flush();
        countries.flush();
        for (int round = 0; round < kRounds; ++round) {
            for (const QString &text : texts) {
                timer.restart();
                filter.setQuery(text);
                picks.flush();
                countries.flush();
                tabTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
    }

    // One server's new ping: data changes, no reset.
    QList<ServerModel> pinged = servers;
    pinged[4321] = pinged[4321].copyWith(7);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    filter.setQuery(QString());
    timer.restart();
    model.setServers(pinged);
    const double pingUpdateMs = double(timer.nsecsElapsed()) / 1e6;

    const Figures m = summarise(modelTimes);
    const Figures b = summarise(baselineTimes);
    std::printf("servers: %d, keystrokes: %zu (x%d rounds)\n", kServers, size_t(texts.size()), kRounds);
    std::printf("list model load: %.2f ms, first sort by ping: %.2f ms\n", loadMs, firstSortMs);
    std::printf("filter model per keystroke: median %.3f ms, slowest %.3f ms (goal < 5 ms)\n", m.median,
                m.worst);
    std::printf("baseline (fresh filtered list) per keystroke: median %.3f ms, slowest %.3f ms\n", b.median,
                b.worst);
    const Figures t = summarise(tabTimes);
    std::printf(
        "tab per keystroke (filter + recommended picks + countries): median %.3f ms, slowest %.3f ms\n",
        t.median, t.worst);
    std::printf("one ping update through the model: %.3f ms, resets: %lld\n", pingUpdateMs,
                static_cast<long long>(resets.count()));
    return 0;
}
