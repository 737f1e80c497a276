#pragma once

#include "core/async/clock.h"
#include "shared/providers/connection_reader.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>

// What a stand-alone leak screen shows: a run in three steps and a verdict. "neutral" is the
// verdict without evidence either way (not connected, or the services did not answer).
class LeakScreenController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString resultText READ resultText NOTIFY changed)
    Q_PROPERTY(QString verdict READ verdict NOTIFY changed)

public:
    enum class Verdict { Clean, Leak, Neutral };

    LeakScreenController(Clock &clock, ConnectionReader &connection, QObject *parent);
    ~LeakScreenController() override;

    Q_INVOKABLE void start();
    QCoro::Task<> runTest();

    QString status() const { return m_status; }
    int step() const { return m_step; }
    QString resultText() const { return m_text; }
    QString verdict() const;
    Verdict verdictValue() const { return m_verdict; }

signals:
    void changed();

protected:
    struct Outcome {
        Verdict verdict = Verdict::Neutral;
        QString text;
    };
    // The run between the state changes: steps and pauses through `advance`, false once the
    // screen has gone.
    virtual QCoro::Task<Outcome> measure(bool connected, std::shared_ptr<bool> alive) = 0;
    void setStep(int step);
    Clock &m_clock;

private:
    ConnectionReader &m_connection;
    QString m_status = QStringLiteral("idle");
    int m_step = 0;
    QString m_text;
    Verdict m_verdict = Verdict::Clean;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

struct DnsLeakTestTimings {
    std::chrono::milliseconds step1{800}, step2{800}, step3{500}, requestLimit{10000};
};

// Which network operator the outside sees: a leak when, connected, it names none of the known
// resolver operators; no verdict without the operator's answer.
class DnsLeakTestController : public LeakScreenController {
    Q_OBJECT
    QML_ELEMENT

public:
    struct Services {
        QUrl trace;
        QUrl ipInfo;
    };
    using Timings = DnsLeakTestTimings;

    explicit DnsLeakTestController(QObject *parent = nullptr); // wired in app_wiring.cpp
    DnsLeakTestController(Clock &clock, ConnectionReader &connection, Services services, Timings timings = {},
                          QObject *parent = nullptr);

    static bool isKnownResolverOperator(const QString &org);
    // The verdict from what was found; `details` as the lines are shown.
    static Outcome judge(bool connected, const std::optional<QString> &traceIp,
                         const std::optional<QString> &ip, const std::optional<QString> &org);

protected:
    QCoro::Task<Outcome> measure(bool connected, std::shared_ptr<bool> alive) override;

private:
    Services m_services;
    Timings m_timings;
};

struct Ipv6LeakTestTimings {
    std::chrono::milliseconds step1{600}, step2{600}, step3{400}, requestLimit{8000};
};

// Whether the device reaches the internet over IPv6 beside the tunnel.
class Ipv6LeakTestController : public LeakScreenController {
    Q_OBJECT
    QML_ELEMENT

public:
    struct Services {
        QUrl echo;
        QUrl echoFallback;
    };
    using Timings = Ipv6LeakTestTimings;

    explicit Ipv6LeakTestController(QObject *parent = nullptr); // wired in app_wiring.cpp
    Ipv6LeakTestController(Clock &clock, ConnectionReader &connection, Services services,
                           Timings timings = {}, QObject *parent = nullptr);

protected:
    QCoro::Task<Outcome> measure(bool connected, std::shared_ptr<bool> alive) override;

private:
    Services m_services;
    Timings m_timings;
};
