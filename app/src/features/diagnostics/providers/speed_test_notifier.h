#pragma once

#include "core/async/clock.h"
#include "core/async/completion.h"
#include "core/scope/app_scope.h"
#include "features/diagnostics/providers/speed_test_state.h"
#include "features/diagnostics/providers/speed_test_transport.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>

#include <QCoroTask>

#include <memory>

class PreferenceStore;

struct SpeedTestTimings {
    std::chrono::milliseconds connect{15000};
    std::chrono::milliseconds receive{60000};
    std::chrono::milliseconds probeReceive{5000};
    std::chrono::milliseconds downloadReceive{30000};
    std::chrono::milliseconds uploadSend{30000};
};

// Latency, download and upload against the speed-test service, and the five newest results kept
// across launches. Lives for the whole run of the app.
class SpeedTestNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ statusName NOTIFY changed)
    Q_PROPERTY(QString phase READ phaseName NOTIFY changed)
    Q_PROPERTY(QString displayValue READ displayValue NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(int progressPercent READ progressPercent NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(QString pingText READ pingText NOTIFY changed)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY changed)
    Q_PROPERTY(QString uploadText READ uploadText NOTIFY changed)
    Q_PROPERTY(QVariantList history READ historyRows NOTIFY changed)

public:
    // Fixed sizes of one run.
    static constexpr qint64 kDownloadBytes = 10485760;
    static constexpr qint64 kUploadBytes = 5242880;
    static constexpr int kProbes = 5;

    using Timings = SpeedTestTimings;

    // `serviceBase` is the address "__down" and "__up" hang off; `traceUrl` times the latency when
    // every probe failed. Reads the stored history at once.
    SpeedTestNotifier(Clock &clock, PreferenceStore &prefs, std::unique_ptr<SpeedTestTransport> transport,
                      QUrl serviceBase, QUrl traceUrl, Timings timings = {}, QObject *parent = nullptr);
    ~SpeedTestNotifier() override;

    static std::unique_ptr<SpeedTestNotifier> provide(AppScope &scope);

    const SpeedTestState &state() const { return m_state; }

    // One run; nothing while one is under way. Never fails to its caller.
    QCoro::Task<> runTest();
    // Waits for the run under way, or starts one and waits for it.
    QCoro::Task<> runOrAwait();
    Q_INVOKABLE void start();

    QString statusName() const;
    QString phaseName() const;
    QString displayValue() const { return m_state.currentDisplayValue(); }
    double progress() const { return m_state.progress; }
    int progressPercent() const { return int(m_state.progress * 100); }
    QString errorMessage() const { return m_state.errorMessage.value_or(QString()); }
    bool hasResult() const { return m_state.hasCompleteResult(); }
    QString pingText() const;
    QString downloadText() const;
    QString uploadText() const;
    QVariantList historyRows() const;

    QUrl downloadUrl(qint64 bytes) const;
    QUrl uploadUrl() const;

signals:
    void changed();
    // A run has ended, completed or not.
    void runEnded();

private:
    QCoro::Task<std::optional<int>> measurePing(std::shared_ptr<bool> alive);
    QCoro::Task<qint64> measureDownload(std::shared_ptr<bool> alive, qint64 *elapsedMs);
    QCoro::Task<qint64> measureUpload(std::shared_ptr<bool> alive, qint64 *elapsedMs);
    void loadHistory();
    void saveHistory(const QList<SpeedTestRecord> &history);
    void setState(SpeedTestState state);
    void finishRun();

    Clock &m_clock;
    PreferenceStore &m_prefs;
    std::unique_ptr<SpeedTestTransport> m_transport;
    QUrl m_base;
    QUrl m_trace;
    Timings m_timings;
    SpeedTestState m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<Completion<bool>> m_runDone;
};
