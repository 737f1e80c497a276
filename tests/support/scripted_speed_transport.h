/*
 * Each exchange counts the call and logs its address before it waits, either in a sleep on the
 * ManualClock or, for a download, on `holdDownload` when that is set. A test fills the public
 * fields first, advances the clock to move an exchange along, then reads the counters, `urls` and
 * `lastBody`. The transfer lists are walked across suspensions, so they must not change while a
 * transfer runs.
 */
#pragma once

// A speed-test transport whose exchanges take scripted times on the manual clock.

#include "core/async/manual_clock.h"
#include "features/diagnostics/providers/speed_test_notifier.h"
#include "features/diagnostics/providers/speed_test_transport.h"

#include <QList>

class ScriptedTransport : public SpeedTestTransport {
public:
    explicit ScriptedTransport(ManualClock &clock) : clock(clock) {}

    struct Probe {
        int ms = 10;
        bool ok = true;
    };
    QList<Probe> probes;   // consumed in order; then the default
    Probe trace{15, true}; // the trace endpoint's answer
    QList<qint64> downChunks{kAll};
    qint64 downTotal = SpeedTestNotifier::kDownloadBytes; // -1: no length announced
    int downMs = 1000;
    QList<qint64> upReports{kAll};
    int upMs = 2000;
    std::optional<Completion<qint64>> holdDownload; // set: the download waits for it

    int heads = 0, downloads = 0, uploads = 0;
    QList<QUrl> urls;
    QByteArray lastBody;

    static constexpr qint64 kAll = -1;

    QCoro::Task<bool> head(QUrl url, ms, ms) override {
        ++heads;
        urls << url;
        const bool isTrace = !url.path().endsWith(QLatin1String("__down"));
        // An address whose path does not end in "__down" gets `trace` and uses up no entry of
        // `probes`.
        const Probe p = isTrace ? trace : probes.isEmpty() ? Probe{} : probes.takeFirst();
        co_await clock.sleepFor(std::chrono::milliseconds(p.ms));
        co_return p.ok;
    }
    QCoro::Task<qint64> download(QUrl url, ms, ms, Progress onChunk) override {
        ++downloads;
        urls << url;
        if (holdDownload) {
            // The local copy stays alive if the test clears the field during the wait. This path
            // reports no progress.
            const Completion<qint64> hold = *holdDownload;
            co_return co_await hold;
        }
        qint64 got = 0;
        for (qint64 chunk : downChunks) {
            co_await clock.sleepFor(std::chrono::milliseconds(downMs / downChunks.size()));
            // Chunks add up: {100, 200} reports 100, then 300.
            got += chunk == kAll ? SpeedTestNotifier::kDownloadBytes : chunk;
            onChunk(got, downTotal);
        }
        co_return got;
    }
    QCoro::Task<qint64> upload(QUrl url, QByteArray body, ms, ms, Progress onProgress) override {
        ++uploads;
        urls << url;
        lastBody = body;
        qint64 sent = 0;
        for (qint64 report : upReports) {
            co_await clock.sleepFor(std::chrono::milliseconds(upMs / upReports.size()));
            // Reports are running totals, not increments: {100, 200} reports 100, then 200.
            sent = report == kAll ? body.size() : report;
            onProgress(sent, body.size());
        }
        co_return sent;
    }

    ManualClock &clock;
};
