#include "features/connection/trace_latency_probe.h"

#include "core/async/completion.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "features/connection/connect_timeout.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <stdexcept>

namespace {

struct DeleteLater {
    void operator()(QObject *o) const { o->deleteLater(); }
};
template <typename T> using LaterPtr = std::unique_ptr<T, DeleteLater>;

// How the exchange ended: headers in (with the time they took), no answer, or out of time.
struct Outcome {
    enum Kind { Headers, Failed, TimedOut } kind;
    Clock::ms elapsed{0};
};

} // namespace

TraceLatencyProbe::TraceLatencyProbe(Clock &clock, QUrl traceUrl)
    : TraceLatencyProbe(clock, std::move(traceUrl), Timings{}) {}

TraceLatencyProbe::TraceLatencyProbe(Clock &clock, QUrl traceUrl, Timings timings)
    : m_clock(clock), m_url(std::move(traceUrl)), m_timings(timings) {}

QCoro::Task<LatencyAnswer> TraceLatencyProbe::measure() {
    Clock *clock = &m_clock;
    const Clock::ms started = clock->now();
    const Clock::ms answerTimeout = m_timings.answerTimeout;

    LaterPtr<QNetworkAccessManager> nam(new QNetworkAccessManager);
    LaterPtr<QNetworkReply> reply(nam->head(QNetworkRequest(m_url)));
    QNetworkReply *r = reply.get();

    // Shared with the reply's handlers, which may outlive this frame (the reply is deleted later).
    Completion<Outcome> outcome;
    auto limit = std::make_shared<std::unique_ptr<ClockTimer>>();
    *limit = clock->schedule(m_timings.openTimeout, [outcome] { outcome.complete({Outcome::TimedOut}); });
    QObject::connect(r, &QNetworkReply::requestSent, r, [limit, clock, answerTimeout, outcome] {
        *limit = clock->schedule(answerTimeout, [outcome] { outcome.complete({Outcome::TimedOut}); });
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [limit, clock, started, outcome] {
        limit->reset();
        outcome.complete({Outcome::Headers, clock->now() - started});
    });
    QObject::connect(r, &QNetworkReply::finished, r, [r, clock, started, outcome] {
        // A HEAD answer without a body may finish without a separate headers signal.
        const bool answered = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        outcome.complete({answered ? Outcome::Headers : Outcome::Failed, clock->now() - started});
    });

    const Outcome result = co_await outcome;
    limit->reset();
    if (result.kind == Outcome::TimedOut) {
        r->abort();
        throw ConnectTimeout(QStringLiteral("Latency measurement timed out"));
    }
    if (result.kind == Outcome::Failed)
        throw std::runtime_error("latency measurement got no answer");
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body is read and dropped: wait for the end of the exchange, without a limit.
    if (!r->isFinished()) {
        Completion<bool> done;
        QObject::connect(r, &QNetworkReply::finished, r, [done] { done.complete(true); });
        co_await done;
    }
    co_return LatencyAnswer{status, result.elapsed};
}
