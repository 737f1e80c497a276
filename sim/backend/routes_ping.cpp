// TCP ping targets for the catalogue's servers (see sim_ping_targets.h) and their control route:
//
//   POST /__control/pings  {"<server id>": 0 | n | "silent" | "refuse", ...}  -> 200 {} | 400

#include "sim_context.h"
#include "sim_ping_targets.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSilent = -1;
constexpr int kRefuse = -2;
// A pass's probes are over by then (the client's limit is 5 s); held targets close up again.
constexpr int kPassLengthMs = 8000;
// Connections to open targets this close together belong to one pass.
constexpr int kPassSpreadMs = 500;
constexpr int kNoticeSlackMs = 100;

std::optional<int> behaviourOf(const QJsonValue &v) {
    if (v.isDouble() && v.toDouble() >= 0)
        return int(v.toDouble());
    if (v.toString() == QLatin1String("silent"))
        return kSilent;
    if (v.toString() == QLatin1String("refuse"))
        return kRefuse;
    return std::nullopt;
}

// A loopback port that refuses: bound, never listening, held for the stand-in's life.
class RefusingPort {
public:
    explicit RefusingPort(const QHostAddress &host) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(host.toIPv4Address());
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~RefusingPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

class PingTargets;

// One server's listener. Holding it means: not accepting, with the one-slot accept queue taken by
// the stand-in's own connection (the filler), so a client's SYN is dropped until it is let go.
//
//   open     accepting (behaviour 0 or "refuse", whose served port is another one)
//   held     "silent" always; a delayed target between passes and early in each pass
//   let go   a delayed target from its delay until the pass's client connection (or the pass end)
class Target : public QObject {
public:
    Target(PingTargets &owner, QHostAddress host) : m_owner(owner), m_host(host), m_refusing(host) {
        m_server.setListenBacklogSize(0);
        m_server.setMaxPendingConnections(1000);
        m_server.listen(m_host, 0);
        connect(&m_server, &QTcpServer::newConnection, this, &Target::onConnection);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const std::function<void()> due = std::exchange(m_due, nullptr);
            if (due)
                due();
        });
    }

    QString host() const { return m_host.toString(); }
    quint16 port() const { return m_behaviour == kRefuse ? m_refusing.port() : m_server.serverPort(); }
    void setBehaviour(int behaviour) {
        m_behaviour = behaviour;
        cancelTimer();
        if (behaviour == 0 || behaviour == kRefuse)
            letGo();
        else
            hold();
    }
    // A pass began: a delayed target opens at its delay, and closes again after its client came
    // or the pass is over.
    void passBegan() {
        if (m_behaviour <= 0)
            return;
        hold();
        // A little early: the pass was noticed a moment after the client began it, and the
        // client's retry due at the delay must find the target open.
        const int openAfter = std::max(0, m_behaviour - kNoticeSlackMs);
        after(openAfter, [this, openAfter] {
            letGo();
            after(std::max(0, kPassLengthMs - openAfter), [this] { hold(); });
        });
    }

private:
    void after(int ms, std::function<void()> fn) {
        m_due = std::move(fn);
        m_timer.start(ms);
    }
    void cancelTimer() {
        m_timer.stop();
        m_due = nullptr;
    }
    void hold() {
        if (m_held)
            return;
        m_held = true;
        m_server.pauseAccepting();
        m_filler = std::make_unique<QTcpSocket>();
        m_filler->connectToHost(m_host, m_server.serverPort());
    }
    void letGo() {
        if (!m_held)
            return;
        m_held = false;
        // The queue is first in, first out: the filler comes out before any client.
        m_fillerQueued = true;
        m_server.resumeAccepting();
    }
    void onConnection();

    PingTargets &m_owner;
    QHostAddress m_host;
    QTcpServer m_server;
    RefusingPort m_refusing;
    int m_behaviour = 0;
    bool m_held = false;
    bool m_fillerQueued = false;
    std::unique_ptr<QTcpSocket> m_filler;
    QTimer m_timer;
    std::function<void()> m_due;
};

class PingTargets {
public:
    // Kept for the stand-in's whole life: its listeners must not outlive the event loop's end in a
    // static destructor.
    static PingTargets &instance() {
        static PingTargets *targets = new PingTargets;
        return *targets;
    }

    Target &targetFor(const QString &id, const QString &host) {
        auto it = m_targets.find(id);
        if (it == m_targets.end()) {
            QHostAddress address(host);
            if (address.isNull() || !address.isLoopback() ||
                address.protocol() != QAbstractSocket::IPv4Protocol)
                address = QHostAddress(QHostAddress::LocalHost);
            it = m_targets.emplace(id, std::make_unique<Target>(*this, address)).first;
            if (const auto b = m_scripted.find(id); b != m_scripted.end())
                it->second->setBehaviour(b->second);
        }
        return *it->second;
    }
    // A later fixture read must not undo what a test scripted.
    void fixtureBehaviour(const QString &id, int behaviour, Target &target) {
        if (!m_scripted.count(id) && !m_seen.count(id))
            target.setBehaviour(behaviour);
        m_seen[id] = true;
    }
    void script(const QString &id, int behaviour) {
        m_scripted[id] = behaviour;
        if (const auto it = m_targets.find(id); it != m_targets.end())
            it->second->setBehaviour(behaviour);
    }
    void reset() {
        m_scripted.clear();
        m_seen.clear();
    }
    // The first connection to an open target marks the start of a pass.
    void connectionArrived() {
        if (m_passClock.isValid() && m_passClock.elapsed() < kPassSpreadMs)
            return;
        m_passClock.start();
        for (auto &[id, target] : m_targets)
            target->passBegan();
    }

private:
    std::map<QString, std::unique_ptr<Target>> m_targets;
    std::map<QString, int> m_scripted;
    std::map<QString, bool> m_seen;
    QElapsedTimer m_passClock;
};

void Target::onConnection() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->close();
        socket->deleteLater();
        if (m_fillerQueued) {
            m_fillerQueued = false;
            continue;
        }
        if (m_behaviour == 0) {
            m_owner.connectionArrived();
        } else if (m_behaviour > 0) {
            // This pass's client got through: closed again until the next pass.
            cancelTimer();
            hold();
        }
    }
}

} // namespace

QJsonValue simpings::withPingTargets(const QJsonValue &catalogue) {
    QJsonObject root = catalogue.toObject();
    QJsonArray servers = root.value("servers").toArray();
    for (qsizetype i = 0; i < servers.size(); ++i) {
        QJsonObject s = servers[i].toObject();
        const QString id = s.value("id").toString();
        if (id.isEmpty())
            continue;
        Target &target = PingTargets::instance().targetFor(id, s.value("hostname").toString());
        PingTargets::instance().fixtureBehaviour(id, behaviourOf(s.value("simPing")).value_or(0), target);
        s.remove("simPing");
        s.insert("hostname", target.host()); // a host off this machine is never probed
        s.insert("portStandard", target.port());
        servers[i] = s;
    }
    root.insert("servers", servers);
    return root;
}

void registerPingRoutes(SimContext &ctx) {
    ctx.route("POST", "/__control/pings", [](const SimRequest &req) {
        const QJsonObject body = req.jsonBody();
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (!behaviourOf(it.value()))
                return SimResponse::error(
                    400, QStringLiteral("a ping is 0, a delay in ms, \"silent\" or \"refuse\""));
        }
        for (auto it = body.begin(); it != body.end(); ++it)
            PingTargets::instance().script(it.key(), *behaviourOf(it.value()));
        return SimResponse::json(QJsonObject{});
    });
    ctx.onReset([] { PingTargets::instance().reset(); });
}
