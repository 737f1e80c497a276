/*
 * Runs a speed test as one coroutine: latency probes, then a download, then an upload, each
 * awaited before the next begins. Steps publish by copying m_state, changing the copy and handing
 * it to setState, which emits changed() for the bound properties. The stages share the progress
 * range as 0 to 0.2, 0.2 to 0.6 and 0.6 to 1.0. The destructor clears a shared alive flag, which
 * the coroutines check after an await before touching members again. A completed run goes to the
 * front of a short history that is saved to the preference store and read back at construction.
 */
#include "features/diagnostics/providers/speed_test_notifier.h"

#include "core/async/spawn.h"
#include "core/config/endpoints.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <QVariantMap>

#include <stdexcept>

namespace {

// A failure of the run itself, shown to the person after "Error en el test: ".
struct RunFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

SpeedTestNotifier::SpeedTestNotifier(Clock &clock, PreferenceStore &prefs,
                                     std::unique_ptr<SpeedTestTransport> transport, QUrl serviceBase,
                                     QUrl traceUrl, Timings timings, QObject *parent)
    : QObject(parent), m_clock(clock), m_prefs(prefs), m_transport(std::move(transport)),
      m_base(std::move(serviceBase)), m_trace(std::move(traceUrl)), m_timings(timings) {
    loadHistory();
}

SpeedTestNotifier::~SpeedTestNotifier() {
    *m_alive = false;
}

std::unique_ptr<SpeedTestNotifier> SpeedTestNotifier::provide(AppScope &scope) {
    const Endpoints &e = scope.get<Endpoints>();
    return std::make_unique<SpeedTestNotifier>(scope.clock(), scope.get<PreferenceStore>(),
                                               std::make_unique<NetworkSpeedTestTransport>(scope.clock()),
                                               e.speedTestUrl, e.traceUrl);
}

QUrl SpeedTestNotifier::downloadUrl(qint64 bytes) const {
    // Resolved as a relative reference, so the base's trailing slash matters: a base path of /a/
    // gives /a/__down, while /a gives /__down.
    QUrl url = m_base.resolved(QUrl(QStringLiteral("__down")));
    url.setQuery(QStringLiteral("bytes=%1").arg(bytes));
    return url;
}

QUrl SpeedTestNotifier::uploadUrl() const {
    return m_base.resolved(QUrl(QStringLiteral("__up")));
}

void SpeedTestNotifier::start() {
    spawn(runTest(), QStringLiteral("SpeedTest"));
}

QCoro::Task<> SpeedTestNotifier::runOrAwait() {
    if (m_state.status == SpeedTestStatus::Testing && m_runDone) {
        // Copied out of the member because finishRun empties m_runDone before completing it; a
        // reference into the optional would not survive the wait.
        const Completion<bool> done = *m_runDone;
        co_await done;
        co_return;
    }
    auto run = runTest();
    co_await std::move(run);
}

QCoro::Task<> SpeedTestNotifier::runTest() {
    // Nothing suspends between this check and the switch to Testing below, so a second call on the
    // same thread cannot slip past it.
    if (m_state.status == SpeedTestStatus::Testing)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // Must exist before Testing is published: a changed() handler that calls runOrAwait needs it
    // to wait on.
    m_runDone.emplace();

    // A fresh state: the figures of the last run must go, which a copy could not clear.
    SpeedTestState fresh;
    fresh.status = SpeedTestStatus::Testing;
    fresh.history = m_state.history;
    setState(fresh);

    try {
        auto pingTask = measurePing(alive);
        const std::optional<int> ping = co_await std::move(pingTask);
        if (!*alive)
            co_return;
        // A run without a single latency sample measured nothing worth keeping.
        if (!ping)
            throw RunFailure("no se pudo medir la latencia");
        // Copied again after the await, since measurePing has replaced m_state while this
        // coroutine was suspended.
        SpeedTestState s = m_state;
        s.pingMs = *ping;
        s.progress = 0.2;
        s.phase = SpeedTestPhase::Download;
        setState(s);

        // Written by measureDownload through the pointer; this frame stays suspended until that
        // task ends, so the address remains valid.
        qint64 downMs = 0;
        auto downTask = measureDownload(alive, &downMs);
        const qint64 downBytes = co_await std::move(downTask);
        if (!*alive)
            co_return;
        // The transport reports failures as a byte count instead of throwing, so zero is what
        // turns a refused or dead transfer into a failed run.
        if (downBytes <= 0)
            throw RunFailure("no se recibio ningun dato de descarga");
        s = m_state;
        s.downloadMbps = SpeedTestMath::mbps(downBytes, downMs);
        s.progress = 0.6;
        s.phase = SpeedTestPhase::Upload;
        setState(s);

        qint64 upMs = 0;
        auto upTask = measureUpload(alive, &upMs);
        const qint64 upBytes = co_await std::move(upTask);
        if (!*alive)
            co_return;
        if (upBytes <= 0)
            throw RunFailure("no se envio ningun dato de subida");
        s = m_state;
        s.uploadMbps = SpeedTestMath::mbps(upBytes, upMs);
        s.progress = 1.0;

        // All three optionals hold values here: ping and download were stored by the earlier
        // stages and upload was set just above.
        const SpeedTestRecord record{m_clock.wallNow().toLocalTime(), *s.pingMs, *s.downloadMbps,
                                     *s.uploadMbps};
        QList<SpeedTestRecord> history{record};
        // Keeps one place for the new record: with five stored results, the four newest follow it
        // and the oldest drops out.
        history += m_state.history.mid(0, SpeedTestState::kHistoryLimit - 1);
        s.status = SpeedTestStatus::Completed;
        s.history = history;
        setState(s);
        saveHistory(history);
    } catch (const std::exception &e) {
        // An exception may arrive after the notifier has been destroyed, so the flag is tested
        // before m_state is read.
        if (!*alive)
            co_return;
        // Phase, progress and figures already measured stay as they were, so a run that fails
        // during upload still shows its ping and download rate.
        SpeedTestState s = m_state;
        s.status = SpeedTestStatus::Error;
        s.errorMessage =
            QStringLiteral("Error en el test: ") + SpeedTestMath::shortError(QString::fromUtf8(e.what()));
        setState(s);
    }
    // Completed and failed runs both end here; only a run whose notifier is gone returns earlier.
    finishRun();
}

void SpeedTestNotifier::finishRun() {
    emit runEnded();
    if (m_runDone) {
        const Completion<bool> done = *m_runDone;
        // The member is emptied before waiters are released, so the finished run's completion is
        // no longer found there. The local copy keeps it usable for the next line.
        m_runDone.reset();
        done.complete(true);
    }
}

QCoro::Task<std::optional<int>> SpeedTestNotifier::measurePing(std::shared_ptr<bool> alive) {
    QList<int> samples;
    // Asks for zero bytes, so a probe times the round trip and not a transfer.
    const QUrl probe = downloadUrl(0);
    for (int i = 0; i < kProbes && *alive; ++i) {
        const auto start = m_clock.now();
        auto task = m_transport->head(probe, m_timings.connect, m_timings.probeReceive);
        const bool ok = co_await std::move(task);
        if (!*alive)
            co_return std::nullopt;
        // A failed probe leaves no sample but still moves the progress on, so the bar reaches 0.2
        // either way. After the third of five probes it stands at 0.2 * 3 / 5 = 0.12.
        if (ok)
            samples << int((m_clock.now() - start).count());
        SpeedTestState s = m_state;
        s.progress = 0.2 * (i + 1) / kProbes;
        setState(s);
    }
    if (!samples.isEmpty())
        co_return SpeedTestMath::trimmedMeanMs(samples);
    // With every probe failed, a single request to the trace address stands in, under the longer
    // general receive limit. If that fails too, the empty result makes runTest fail the run.
    const auto start = m_clock.now();
    auto task = m_transport->head(m_trace, m_timings.connect, m_timings.receive);
    const bool ok = co_await std::move(task);
    if (!ok || !*alive)
        co_return std::nullopt;
    co_return int((m_clock.now() - start).count());
}

QCoro::Task<qint64> SpeedTestNotifier::measureDownload(std::shared_ptr<bool> alive, qint64 *elapsedMs) {
    // Taken before the request is made, so connection setup and the wait for the first byte count
    // towards the rate.
    const auto start = m_clock.now();
    auto onChunk = [this, alive, start](qint64 received, qint64 total) {
        // The transport passes -1 when the reply announces no length. Interim figures are then
        // skipped, but runTest still computes the final rate from the returned byte count.
        if (!*alive || total <= 0)
            return;
        SpeedTestState s = m_state;
        // Maps the transfer onto the download share: half the bytes give 0.2 + 0.4 * 0.5 = 0.4.
        s.progress = 0.2 + 0.4 * double(received) / double(total);
        s.downloadMbps = SpeedTestMath::mbps(received, (m_clock.now() - start).count());
        setState(s);
    };
    auto task = m_transport->download(downloadUrl(kDownloadBytes), m_timings.connect,
                                      m_timings.downloadReceive, onChunk);
    const qint64 received = co_await std::move(task);
    // With the notifier gone, m_clock must not be touched, so the elapsed time is left unwritten;
    // runTest returns without reading it.
    if (*alive)
        *elapsedMs = (m_clock.now() - start).count();
    co_return received;
}

QCoro::Task<qint64> SpeedTestNotifier::measureUpload(std::shared_ptr<bool> alive, qint64 *elapsedMs) {
    // Filled before the clock starts, so its cost is not measured.
    QByteArray body(kUploadBytes, Qt::Uninitialized);
    // Random content does not shrink under compression on the way. The count is in 32-bit words:
    // 5242880 / 4 = 1310720, with no remainder, so the uninitialized buffer is filled completely.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(body.data()),
                                          body.size() / qsizetype(sizeof(quint32)));
    const auto start = m_clock.now();
    auto onProgress = [this, alive, start](qint64 sent, qint64 total) {
        if (!*alive || total <= 0)
            return;
        SpeedTestState s = m_state;
        // Upload owns the last share, so half the bytes give 0.6 + 0.4 * 0.5 = 0.8.
        s.progress = 0.6 + 0.4 * double(sent) / double(total);
        s.uploadMbps = SpeedTestMath::mbps(sent, (m_clock.now() - start).count());
        setState(s);
    };
    auto task = m_transport->upload(uploadUrl(), std::move(body), m_timings.connect, m_timings.uploadSend,
                                    onProgress);
    const qint64 sent = co_await std::move(task);
    if (*alive)
        *elapsedMs = (m_clock.now() - start).count();
    co_return sent;
}

void SpeedTestNotifier::loadHistory() {
    const QStringList stored = m_prefs.get(Prefs::speedTestHistory);
    QList<SpeedTestRecord> records;
    for (const QString &text : stored) {
        // The limit counts parsed records, so an unreadable entry is skipped without using up a
        // place. Stored order is kept, newest first.
        if (records.size() == SpeedTestState::kHistoryLimit)
            break;
        if (auto record = SpeedTestRecord::fromStored(text))
            records << *record;
    }
    if (records.isEmpty())
        return;
    SpeedTestState s = m_state;
    s.history = records;
    setState(s);
}

void SpeedTestNotifier::saveHistory(const QList<SpeedTestRecord> &history) {
    QStringList texts;
    for (const SpeedTestRecord &r : history)
        texts << r.toStored();
    // Rewrites the whole list and is not awaited, so the end of a run does not wait for the store.
    spawn(m_prefs.set(Prefs::speedTestHistory, texts), QStringLiteral("SpeedTest"));
}

void SpeedTestNotifier::setState(SpeedTestState state) {
    // Stored before the signal, so handlers reading the properties see the new values.
    m_state = std::move(state);
    emit changed();
}

QString SpeedTestNotifier::statusName() const {
    switch (m_state.status) {
    case SpeedTestStatus::Idle:
        return QStringLiteral("idle");
    case SpeedTestStatus::Testing:
        return QStringLiteral("testing");
    case SpeedTestStatus::Completed:
        return QStringLiteral("completed");
    case SpeedTestStatus::Error:
        return QStringLiteral("error");
    }
    return {};
}

QString SpeedTestNotifier::phaseName() const {
    switch (m_state.phase) {
    case SpeedTestPhase::Ping:
        return QStringLiteral("ping");
    case SpeedTestPhase::Download:
        return QStringLiteral("download");
    case SpeedTestPhase::Upload:
        return QStringLiteral("upload");
    }
    return {};
}

QString SpeedTestNotifier::pingText() const {
    // An unmeasured figure gives empty text, which keeps it distinct from a measured zero; the two
    // rate texts do the same.
    return m_state.pingMs ? QString::number(*m_state.pingMs) : QString();
}

QString SpeedTestNotifier::downloadText() const {
    return m_state.downloadMbps ? QString::number(*m_state.downloadMbps, 'f', 1) : QString();
}

QString SpeedTestNotifier::uploadText() const {
    return m_state.uploadMbps ? QString::number(*m_state.uploadMbps, 'f', 1) : QString();
}

QVariantList SpeedTestNotifier::historyRows() const {
    QVariantList rows;
    // Values are formatted as text here, in history order, so the newest run is the first row.
    for (const SpeedTestRecord &r : m_state.history)
        rows << QVariantMap{{"time", r.timestamp.toString(QStringLiteral("dd/MM HH:mm"))},
                            {"ping", QString::number(r.pingMs)},
                            {"download", QString::number(r.downloadMbps, 'f', 1)},
                            {"upload", QString::number(r.uploadMbps, 'f', 1)}};
    return rows;
}
