#pragma once

#include "core/async/clock.h"

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

// The three exchanges a speed test makes. Each one reports how much moved and never throws: a
// failure, a refused status or a stall past the limit just ends the exchange.
class SpeedTestTransport {
public:
    using ms = std::chrono::milliseconds;
    // (bytes so far, total announced or -1)
    using Progress = std::function<void(qint64 done, qint64 total)>;

    virtual ~SpeedTestTransport() = default;

    // True when a reply with a 2xx status arrived in time.
    virtual QCoro::Task<bool> head(QUrl url, ms connectLimit, ms receiveLimit) = 0;
    // Body bytes received before the body ended, the exchange failed or went silent for longer
    // than receiveLimit. A reply outside 2xx counts nothing.
    virtual QCoro::Task<qint64> download(QUrl url, ms connectLimit, ms receiveLimit, Progress onChunk) = 0;
    // Bytes reported sent before the exchange completed or failed.
    virtual QCoro::Task<qint64> upload(QUrl url, QByteArray body, ms connectLimit, ms sendLimit,
                                       Progress onProgress) = 0;
};

// Over QNetworkAccessManager; the limits run on the injected clock. The connect limit holds until
// the first sign of the peer (bytes sent or a reply header); from then on each silence may last up
// to the receive (or send) limit.
class NetworkSpeedTestTransport : public SpeedTestTransport {
public:
    explicit NetworkSpeedTestTransport(Clock &clock);
    ~NetworkSpeedTestTransport() override;

    QCoro::Task<bool> head(QUrl url, ms connectLimit, ms receiveLimit) override;
    QCoro::Task<qint64> download(QUrl url, ms connectLimit, ms receiveLimit, Progress onChunk) override;
    QCoro::Task<qint64> upload(QUrl url, QByteArray body, ms connectLimit, ms sendLimit,
                               Progress onProgress) override;

private:
    Clock &m_clock;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};
