/*
 * Builds a DNS query by hand, sends it from a fresh UDP socket and turns the reply, an error or a
 * timeout into one outcome. test() runs a timer for the minimum display time and, for a valid
 * address, one for the timeout. settle() records the first result in m_pending, and
 * finishIfShownLongEnough() publishes it once the minimum time has passed too; whichever comes
 * last ends the test. cancel() drops the timers, the socket and the pending result.
 */
#include "features/settings/providers/dns_probe.h"

#include "core/async/clock.h"
#include "core/scope/app_scope.h"
#include "features/settings/providers/dns_choice.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QtEndian>

namespace {
constexpr quint16 kTypeA = 1;
constexpr quint16 kClassIn = 1;

// Does no bounds check; readAnswer() makes sure of the 12 header bytes before calling it.
quint16 word(const QByteArray &data, qsizetype at) {
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(data.constData() + at));
}
} // namespace

DnsProbe::DnsProbe(Clock &clock, quint16 port, QObject *parent)
    : QObject(parent), m_clock(clock), m_port(port) {}

DnsProbe::~DnsProbe() = default;

std::unique_ptr<DnsProbe> DnsProbe::provide(AppScope &scope) {
    return std::make_unique<DnsProbe>(scope.clock());
}

QByteArray DnsProbe::query(quint16 id, const QString &host) {
    QByteArray out;
    auto put16 = [&out](quint16 v) {
        out.append(char(v >> 8));
        out.append(char(v & 0xFF));
    };
    put16(id);
    put16(0x0100); // a standard query, recursion desired
    put16(1);      // one question
    put16(0);
    put16(0);
    put16(0);
    // A name is a row of labels, each a length byte and its text, closed by a zero byte:
    // "example.com" becomes 7 "example" 3 "com" 0. DNS allows at most 63 bytes in a label, hence
    // the cut.
    for (const QString &label : host.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = label.toLatin1().left(63);
        out.append(char(bytes.size()));
        out.append(bytes);
    }
    out.append('\0');
    put16(kTypeA);
    put16(kClassIn);
    return out;
}

DnsProbe::Outcome DnsProbe::readAnswer(const QByteArray &answer, quint16 id) {
    if (answer.size() < 12 || word(answer, 0) != id)
        return Outcome::None; // not the answer to our question: keep waiting
    const quint16 flags = word(answer, 2);
    if (!(flags & 0x8000))
        return Outcome::None;
    const int code = flags & 0x000F;
    const quint16 answers = word(answer, 6);
    // Flags 0x8180 with one answer record give Answered; 0x8183 carries code 3 and gives Refused,
    // as does code 0 with no records.
    return code == 0 && answers > 0 ? Outcome::Answered : Outcome::Refused;
}

void DnsProbe::test(const QString &server) {
    if (m_testing)
        return;
    m_server = server;
    m_outcome = Outcome::None;
    m_latencyMs = 0;
    m_pending.reset();
    m_minShown = false;
    m_testing = true;
    emit changed();

    m_minTimer = m_clock.schedule(std::chrono::milliseconds(kMinShownMs), [this] {
        m_minShown = true;
        finishIfShownLongEnough();
    });
    const auto address = DnsChoice::validAddress(server);
    QHostAddress host;
    if (!address || !host.setAddress(*address)) {
        // No socket or timeout is started on this path; the minimum-time callback finds m_pending
        // set and ends the test.
        m_pending = Outcome::NotAnAddress;
        return;
    }
    m_socket = std::make_unique<QUdpSocket>();
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &DnsProbe::onReadable);
    connect(m_socket.get(), &QUdpSocket::errorOccurred, this, [this] { settle(Outcome::NoAnswer); });
    m_id = quint16(QRandomGenerator::global()->bounded(1, 0xFFFF));
    m_sentAt = m_clock.now();
    m_timeout =
        m_clock.schedule(std::chrono::milliseconds(kTimeoutMs), [this] { settle(Outcome::NoAnswer); });
    // A failed send may also emit errorOccurred, so settle() can be called twice; its check of
    // m_testing and m_pending lets only the first call count.
    if (m_socket->writeDatagram(query(m_id, kHost), host, m_port) < 0)
        settle(Outcome::NoAnswer);
}

void DnsProbe::onReadable() {
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        const Outcome outcome = readAnswer(datagram.data(), m_id);
        if (outcome != Outcome::None) {
            m_latencyMs = int((m_clock.now() - m_sentAt).count());
            settle(outcome);
            return;
        }
    }
}

void DnsProbe::settle(Outcome outcome) {
    if (!m_testing || m_pending)
        return;
    m_pending = outcome;
    m_timeout.reset();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket.release()->deleteLater(); // may be inside the socket's own signal
    }
    finishIfShownLongEnough();
}

void DnsProbe::finishIfShownLongEnough() {
    if (!m_pending || !m_minShown)
        return;
    // An answer after 40 ms is published at 1400 ms; a timeout at 5000 ms is published at once.
    m_outcome = *m_pending;
    m_pending.reset();
    m_testing = false;
    m_minTimer.reset();
    emit changed();
}

void DnsProbe::cancel() {
    m_timeout.reset();
    m_minTimer.reset();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket.release()->deleteLater();
    }
    // Taken before the reset, so a cancel with nothing to clear emits no signal.
    const bool had = m_testing || m_outcome != Outcome::None;
    m_testing = false;
    m_pending.reset();
    m_outcome = Outcome::None;
    if (had)
        emit changed();
}
