#pragma once

#include "core/async/clock.h"
#include "core/scope/app_scope.h"
#include "shared/providers/connection_reader.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

enum class LeakTestStatus { Idle, Running, Passed, Failed };

struct SingleTestResult {
    LeakTestStatus status = LeakTestStatus::Idle;
    std::optional<QString> detail;
    bool operator==(const SingleTestResult &) const = default;
};

struct LeakTestState {
    SingleTestResult ipTest;
    SingleTestResult dnsTest;
    SingleTestResult webrtcTest;
    bool isRunningAll = false;

    int passedCount() const;
};

struct LeakTestTimings {
    std::chrono::milliseconds requestLimit{10000};
    std::chrono::milliseconds webrtcWait{800};
};

// The IP, DNS and WebRTC checks. Each reads the connection once when it starts. A verdict rests on
// what was observed: without the evidence for a pass or a leak the result stays neutral (idle)
// with a text that says why. Lives for the whole run of the app.
class LeakTestNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ipStatus READ ipStatus NOTIFY changed)
    Q_PROPERTY(QString ipDetail READ ipDetail NOTIFY changed)
    Q_PROPERTY(QString dnsStatus READ dnsStatus NOTIFY changed)
    Q_PROPERTY(QString dnsDetail READ dnsDetail NOTIFY changed)
    Q_PROPERTY(QString webrtcStatus READ webrtcStatus NOTIFY changed)
    Q_PROPERTY(QString webrtcDetail READ webrtcDetail NOTIFY changed)
    Q_PROPERTY(bool isRunningAll READ isRunningAll NOTIFY changed)
    Q_PROPERTY(int passedCount READ passedCount NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QUrl webrtcPageUrl READ webrtcPageUrl CONSTANT)

public:
    struct Services {
        QList<QUrl> ipEchoes; // asked in order until one names an address
        QUrl trace;
        QUrl ipInfo;
        QUrl doh;
        QString probeDomain; // the service's own web domain, for the resolver probe names
        QUrl webrtcPage;
    };
    using Timings = LeakTestTimings;

    LeakTestNotifier(Clock &clock, ConnectionReader &connection, Services services, Timings timings = {},
                     QObject *parent = nullptr);
    ~LeakTestNotifier() override;

    static std::unique_ptr<LeakTestNotifier> provide(AppScope &scope);

    const LeakTestState &state() const { return m_state; }

    QCoro::Task<> runIpTest();
    QCoro::Task<> runDnsTest();
    QCoro::Task<> runWebrtcTest();
    QCoro::Task<> runAllTests();
    Q_INVOKABLE void startIpTest();
    Q_INVOKABLE void startDnsTest();
    Q_INVOKABLE void startWebrtcTest();
    Q_INVOKABLE void startAll();

    // The verdicts, apart from the requests.
    static SingleTestResult judgeIp(const ConnectionSnapshot &connection,
                                    const std::optional<QString> &observed);
    // `entries` as collected; `operatorEntry` whether the exit network's operator answered.
    static SingleTestResult judgeDns(const QStringList &entries, bool operatorEntry);
    static bool hasResolverMarker(const QString &entry);

    // The resolver entries: the trace address, the resolver's answer and the exit operator.
    struct DnsEntries {
        QStringList entries;
        bool operatorEntry = false;
    };
    QCoro::Task<DnsEntries> fetchDnsResolvers();
    QCoro::Task<std::optional<QString>> fetchExternalIp();

    QString ipStatus() const { return statusName(m_state.ipTest.status); }
    QString ipDetail() const { return m_state.ipTest.detail.value_or(QString()); }
    QString dnsStatus() const { return statusName(m_state.dnsTest.status); }
    QString dnsDetail() const { return m_state.dnsTest.detail.value_or(QString()); }
    QString webrtcStatus() const { return statusName(m_state.webrtcTest.status); }
    QString webrtcDetail() const { return m_state.webrtcTest.detail.value_or(QString()); }
    bool isRunningAll() const { return m_state.isRunningAll; }
    int passedCount() const { return m_state.passedCount(); }
    // "" while there is nothing to sum up; else "allPassed", "someFailed" or "incomplete".
    QString summary() const;
    QUrl webrtcPageUrl() const { return m_services.webrtcPage; }

    static QString statusName(LeakTestStatus status);

signals:
    void changed();

private:
    void setIp(SingleTestResult r);
    void setDns(SingleTestResult r);
    void setWebrtc(SingleTestResult r);

    Clock &m_clock;
    ConnectionReader &m_connection;
    Services m_services;
    Timings m_timings;
    LeakTestState m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
