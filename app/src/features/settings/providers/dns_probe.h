#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AppScope;
class Clock;
class ClockTimer;
class QUdpSocket;

// The DNS screen's "Test DNS": one real timed lookup of kHost (an A record) sent over UDP to the
// chosen server, so the result says what was measured. The person sees "Testing..." for at least
// kMinShownMs; a server that gives no usable answer within kTimeoutMs fails the test.
//
// Outcomes: Answered (latency = time from sending to the answer), NoAnswer (timeout or network
// error), Refused (an answer without an address: an error code, or no records), NotAnAddress.
// cancel() (the screen closes) drops a running test without a result.
class DnsProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool testing READ testing NOTIFY changed)
    Q_PROPERTY(Outcome outcome READ outcome NOTIFY changed)
    Q_PROPERTY(int latencyMs READ latencyMs NOTIFY changed)
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(QString server READ server NOTIFY changed)
public:
    enum class Outcome { None, Answered, NoAnswer, Refused, NotAnAddress };
    Q_ENUM(Outcome)

    static inline const QString kHost = QStringLiteral("example.com");
    static constexpr int kMinShownMs = 1400;
    static constexpr int kTimeoutMs = 5000;

    DnsProbe(Clock &clock, quint16 port = 53, QObject *parent = nullptr);
    ~DnsProbe() override;

    static std::unique_ptr<DnsProbe> provide(AppScope &scope);

    bool testing() const { return m_testing; }
    Outcome outcome() const { return m_outcome; }
    int latencyMs() const { return m_latencyMs; }
    QString host() const { return kHost; }
    QString server() const { return m_server; }

    // Starts a test of `server` (an address); ignored while one runs.
    Q_INVOKABLE void test(const QString &server);
    // Ends a running test without a result and clears the last one.
    Q_INVOKABLE void cancel();

    // The query for kHost with `id`, and the reading of an answer to it.
    static QByteArray query(quint16 id, const QString &host);
    static Outcome readAnswer(const QByteArray &answer, quint16 id);

signals:
    void changed();

private:
    void onReadable();
    void settle(Outcome outcome);
    void finishIfShownLongEnough();

    Clock &m_clock;
    quint16 m_port;
    bool m_testing = false;
    Outcome m_outcome = Outcome::None;
    int m_latencyMs = 0;
    QString m_server;
    quint16 m_id = 0;
    std::chrono::milliseconds m_sentAt{0};
    std::optional<Outcome> m_pending; // the measured outcome, waiting for kMinShownMs
    bool m_minShown = false;
    std::unique_ptr<QUdpSocket> m_socket;
    std::unique_ptr<ClockTimer> m_timeout;
    std::unique_ptr<ClockTimer> m_minTimer;
};
