#include "features/connection/socket_network_probes.h"

#include "core/async/completion.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"

#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

namespace {

// The objects a probe waits on may be the ones whose signal resumes it, so they are deleted later,
// never from inside their own emission.
struct DeleteLater {
    void operator()(QObject *o) const { o->deleteLater(); }
};
template <typename T> using LaterPtr = std::unique_ptr<T, DeleteLater>;

} // namespace

SocketNetworkProbes::SocketNetworkProbes(Clock &clock, Targets targets)
    : SocketNetworkProbes(clock, std::move(targets), Timings{}) {}

SocketNetworkProbes::SocketNetworkProbes(Clock &clock, Targets targets, Timings timings)
    : m_clock(clock), m_targets(std::move(targets)), m_timings(timings) {}

bool SocketNetworkProbes::udpUsable(const QHostInfo &lookup) {
    switch (lookup.error()) {
    case QHostInfo::NoError:
        return !lookup.addresses().isEmpty();
    case QHostInfo::HostNotFound: // the resolver's own failure: the socket error of the lookup
        return false;
    default:
        return true;
    }
}

QCoro::Task<bool> SocketNetworkProbes::testUdp() {
    Completion<bool> answer;
    LaterPtr<QObject> context(new QObject);
    const int lookupId =
        QHostInfo::lookupHost(m_targets.lookupHost, context.get(),
                              [answer](const QHostInfo &info) { answer.complete(udpUsable(info)); });
    auto limit = m_clock.schedule(m_timings.lookupTimeout, [answer, lookupId] {
        QHostInfo::abortHostLookup(lookupId);
        answer.complete(false);
    });
    co_return co_await answer;
}

QCoro::Task<bool> SocketNetworkProbes::testDirectTls() {
    Completion<bool> answer;
    LaterPtr<QTcpSocket> socket(new QTcpSocket);
    QObject::connect(socket.get(), &QTcpSocket::connected, [answer] { answer.complete(true); });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, [answer] { answer.complete(false); });
    auto limit = m_clock.schedule(m_timings.connectTimeout, [answer] { answer.complete(false); });
    socket->connectToHost(m_targets.tlsHost, quint16(m_targets.tlsPort));
    const bool connected = co_await answer;
    socket->abort();
    co_return connected;
}

QCoro::Task<bool> SocketNetworkProbes::testCaptivePortal() {
    // The status code of the answer, or nullopt when no answer came.
    Completion<std::optional<int>> answer;
    LaterPtr<QNetworkAccessManager> nam(new QNetworkAccessManager);
    QNetworkRequest request(m_targets.connectivityUrl);
    // A portal shows itself by redirecting; following it would hide that.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    LaterPtr<QNetworkReply> reply(nam->get(request));
    QNetworkReply *r = reply.get();

    // The lambdas may outlive this frame (the reply is deleted later), so they share what they touch.
    auto limit = std::make_shared<std::unique_ptr<ClockTimer>>();
    Clock *clock = &m_clock;
    const Clock::ms answerTimeout = m_timings.captiveAnswerTimeout;
    *limit = clock->schedule(m_timings.captiveOpenTimeout, [answer] { answer.complete(std::nullopt); });
    QObject::connect(r, &QNetworkReply::requestSent, r, [limit, clock, answerTimeout, answer] {
        *limit = clock->schedule(answerTimeout, [answer] { answer.complete(std::nullopt); });
    });
    // Once the headers are in, the body that follows is read without a limit.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [limit] { limit->reset(); });
    QObject::connect(r, &QNetworkReply::finished, r, [r, answer] {
        const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        answer.complete(status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt);
    });

    const std::optional<int> status = co_await answer;
    limit->reset();
    if (!r->isFinished())
        r->abort();
    co_return status.has_value() && *status != 204;
}
