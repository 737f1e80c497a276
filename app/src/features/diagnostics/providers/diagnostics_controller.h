/*
 * Declares the records that a diagnostics run fills and the QObject that offers them to QML. A run
 * writes its progress into m_tests, m_speed and m_servers, and the properties are read from these,
 * turned into text or variant rows where QML needs it. All properties share the one changed()
 * signal, so a single emit makes the bindings on all of them read again.
 */
#pragma once

#include "core/async/clock.h"
#include "shared/providers/connection_reader.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

class HttpClient;
class KillSwitch;
class LeakTestNotifier;
class LinkOpener;
class ServerCatalog;
class SpeedTestNotifier;
class TcpProber;

// Skipped: the entry could not be checked here; it says why and never counts as a pass.
enum class TestStatus { Pending, Running, Passed, Failed, Skipped };

// One checklist entry. The id selects the check to run; title and description are for display, and
// detail stays empty until there is a verdict.
struct DiagnosticTest {
    QString id;
    QString title;
    QString description;
    TestStatus status = TestStatus::Pending;
    std::optional<QString> detail;

    // Leaves this entry untouched and returns a changed copy. An omitted detail keeps the old
    // text; it does not clear it.
    DiagnosticTest copyWith(TestStatus s, std::optional<QString> d = std::nullopt) const {
        DiagnosticTest t = *this;
        t.status = s;
        if (d)
            t.detail = std::move(d);
        return t;
    }
};

struct SpeedResult {
    double downloadMbps = 0.0;
    double uploadMbps = 0.0;
    int latencyMs = 0;
};

// latencyMs means something only when open is true, and open only when tested is true.
struct PortResult {
    QString label;
    int port = 0;
    int latencyMs = 0;
    bool open = false;
    bool tested = false; // false: no server of that region to try
};

struct ServerConnectivityResult {
    QString serverName;
    QList<PortResult> ports;
};

// Pauses that pace the run on screen, and limits handed to the port prober and the IPv6 client.
// Tests can pass shorter ones through the constructor.
struct DiagnosticsTimings {
    std::chrono::milliseconds entryRunning{300};
    std::chrono::milliseconds entryAfter{400};
    std::chrono::milliseconds perPort{150};
    std::chrono::milliseconds portLimit{3000};
    std::chrono::milliseconds ipv6Limit{8000};
};

// The diagnostics tab's checklist, speed summary, server ports and report. One per visit of the
// screen: leaving it ends a run without further writes. Every entry reports what it checked.
class DiagnosticsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(QVariantList tests READ testRows NOTIFY changed)
    Q_PROPERTY(bool hasSpeedSummary READ hasSpeedSummary NOTIFY changed)
    Q_PROPERTY(QString summaryDownload READ summaryDownload NOTIFY changed)
    Q_PROPERTY(QString summaryUpload READ summaryUpload NOTIFY changed)
    Q_PROPERTY(QString summaryLatency READ summaryLatency NOTIFY changed)
    Q_PROPERTY(QVariantList servers READ serverRows NOTIFY changed)

public:
    // The services are held by reference and not owned, so they must outlive the controller. The
    // two URLs are the IPv6 lookup's address and its fallback.
    struct Parts {
        Clock &clock;
        SpeedTestNotifier &speed;
        LeakTestNotifier &leaks;
        ConnectionReader &connection;
        KillSwitch &killSwitch;
        TcpProber &prober;
        ServerCatalog &catalog;
        LinkOpener &links;
        QUrl ipv6Echo;
        QUrl ipv6EchoFallback;
    };
    using Timings = DiagnosticsTimings;

    explicit DiagnosticsController(QObject *parent = nullptr); // wired in app_wiring.cpp
    DiagnosticsController(Parts parts, Timings timings, QObject *parent = nullptr);
    ~DiagnosticsController() override;

    // The awaitable form of runAll(); a call during a run ends at once and does not wait for that
    // run.
    QCoro::Task<> runAllTests();
    Q_INVOKABLE void runAll();
    Q_INVOKABLE void sendReport();

    bool running() const { return m_running; }
    bool finished() const { return m_finished; }
    const QList<DiagnosticTest> &tests() const { return m_tests; }
    // Empty from the start of a run until its speed entry has a complete result.
    const std::optional<SpeedResult> &speedSummary() const { return m_speed; }
    const QList<ServerConnectivityResult> &servers() const { return m_servers; }
    QVariantList testRows() const;
    bool hasSpeedSummary() const { return m_speed.has_value(); }
    QString summaryDownload() const;
    QString summaryUpload() const;
    QString summaryLatency() const;
    QVariantList serverRows() const;

    static QList<DiagnosticTest> buildInitialTests();
    static QString reportText(const QList<DiagnosticTest> &tests, const std::optional<SpeedResult> &speed,
                              const QList<ServerConnectivityResult> &servers, const QDateTime &generated);
    static QString statusName(TestStatus status);

signals:
    // Sent after each change of an entry, at the start and end of a run, and when the port results
    // are in.
    void changed();

private:
    QCoro::Task<std::pair<TestStatus, QString>> check(const QString &id);
    QCoro::Task<std::pair<TestStatus, QString>> checkSpeed();
    QCoro::Task<std::pair<TestStatus, QString>> checkIpv6();
    QCoro::Task<> runServerConnectivity(std::shared_ptr<bool> alive);
    void mark(int index, TestStatus status, std::optional<QString> detail = std::nullopt);

    std::unique_ptr<Parts> m_parts;
    Timings m_timings;
    // Both flags are false before the first run; during a run only running is true, and after a
    // full one only finished.
    bool m_running = false;
    bool m_finished = false;
    // Filled from the start, so the screen can list the entries as pending before any run.
    QList<DiagnosticTest> m_tests = buildInitialTests();
    std::optional<SpeedResult> m_speed;
    QList<ServerConnectivityResult> m_servers;
    // Shared with running coroutines: true while the controller lives, set to false by its
    // destructor.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
