/*
 * Loads the account's signed-in sessions, closes one or all but the current one, and offers the
 * list to QML as ready-made texts. fetchSessions turns the reply into sorted models, while the two
 * closes send a DELETE and then remove the matching entries from the held list. All three change a
 * copy of m_state and pass it to setState, which signals only a real difference. They note
 * m_generation at the start, and their result leaves the state alone if the person has changed by
 * the time it arrives. A requested close answers later through closeFinished, with the serial its
 * caller was given.
 */
#include "features/account/providers/sessions_notifier.h"

#include "core/async/clock.h"
#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/account_data.h"
#include "features/account/providers/backend_reply.h"
#include "shared/models/model_format_error.h"

#include <QCborArray>
#include <QHostAddress>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("SESSIONS");
const QString kPath = QStringLiteral("/api/dashboard/sessions");

DebugLog &dlog() {
    return DebugLog::instance();
}

// Takes the list bare or from "sessions". Anything else, such as an empty body or unparsed text,
// gives an empty list and not an error, so the fetch still ends as Loaded.
QList<QCborValue> listOf(const QCborValue &body) {
    QCborValue list;
    if (body.isMap())
        list = body.toMap().value(QLatin1String("sessions"));
    else if (body.isArray())
        list = body;
    if (!list.isArray())
        return {};
    const QCborArray array = list.toArray();
    return QList<QCborValue>(array.cbegin(), array.cend());
}

// The eight groups of an IPv6 address, in their short hexadecimal form.
QStringList ipv6Groups(const QHostAddress &address) {
    // The bytes come highest first and each pair makes one group: 0x20 and 0x01 give "2001", 0x0d
    // and 0xb8 give "db8" without its leading zero.
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    QStringList groups;
    for (int i = 0; i < 16; i += 2)
        groups << QString::number((int(bytes[i]) << 8) | int(bytes[i + 1]), 16);
    return groups;
}

} // namespace

// --- the model ---

SessionModel SessionModel::fromJson(const QCborMap &map, const QDateTime &now) {
    using BackendReply::anyText;
    using BackendReply::either;
    // Missing and null members are treated alike. Most get a default text, but serverName and
    // userAgent stay unset, which is how sessionList can report hasServer.
    SessionModel s;
    s.id = anyText(map.value(QLatin1String("id"))).value_or(QString());
    s.deviceName =
        anyText(either(map, "deviceName", "device")).value_or(QStringLiteral("Dispositivo desconocido"));
    s.ipAddress = anyText(either(map, "ipAddress", "ip")).value_or(QStringLiteral("0.0.0.0"));
    const std::optional<QString> when = anyText(either(map, "lastActive", "updatedAt"));
    // A missing or unreadable time counts as the moment of the fetch, so the session sorts as just
    // active and first reads "Ahora mismo".
    s.lastActive = (when ? AccountJson::parseDateTime(*when) : std::nullopt).value_or(now);
    s.serverName = anyText(either(map, "serverName", "server"));
    // Not converted leniently like the texts, because canClose, hasOthers and the closing of all
    // others rest on it. The text "true" throws and fails the whole fetch; a missing member leaves
    // false.
    const QCborValue current = map.value(QLatin1String("isCurrent"));
    if (!current.isUndefined() && !current.isNull()) {
        if (!current.isBool())
            throw ModelFormatError(QStringLiteral("isCurrent must be a boolean"));
        s.isCurrent = current.toBool();
    }
    s.userAgent = anyText(map.value(QLatin1String("userAgent")));
    return s;
}

QString SessionModel::relativeTime(const QDateTime &now) const {
    // Negative when lastActive lies ahead of now; that also falls into the first case.
    const qint64 seconds = lastActive.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Ahora mismo");
    // Each step cuts down and does not round: 119 minutes make 1 hour, 47 hours make 1 day.
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("Hace %1 min").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("Hace %1 %2")
            .arg(hours)
            .arg(hours == 1 ? QStringLiteral("hora") : QStringLiteral("horas"));
    const qint64 days = hours / 24;
    if (days < 7)
        return QStringLiteral("Hace %1 %2")
            .arg(days)
            .arg(days == 1 ? QStringLiteral("dia") : QStringLiteral("dias"));
    if (days < 14)
        return QStringLiteral("Hace 1 semana");
    // Only 14 days or more get here, so the plural always fits: 20 days give 20 / 7 = 2, "Hace 2
    // semanas".
    return QStringLiteral("Hace %1 semanas").arg(days / 7);
}

QString SessionModel::maskedIp() const {
    const QStringList dotted = ipAddress.split(QLatin1Char('.'));
    if (dotted.size() == 4)
        return dotted[0] + QLatin1Char('.') + dotted[1] + QStringLiteral(".*.*");
    if (!ipAddress.contains(QLatin1Char(':')))
        return ipAddress;
    // A compressed address ("2001:db8::1", the usual written form) is expanded first, so that it
    // is masked like the full form instead of being shown whole.
    QStringList groups = ipAddress.split(QLatin1Char(':'));
    // "2001:db8::1" splits into only four parts, too few for the size test below. Expanded it has
    // eight and becomes "2001:db8:0:0:*:*:*:*". If it does not parse, the plain split is kept.
    if (ipAddress.contains(QStringLiteral("::"))) {
        const QHostAddress parsed(ipAddress);
        if (parsed.protocol() == QAbstractSocket::IPv6Protocol)
            groups = ipv6Groups(parsed);
    }
    if (groups.size() > 4)
        return groups.mid(0, 4).join(QLatin1Char(':')) + QStringLiteral(":*:*:*:*");
    return ipAddress;
}

bool SessionModel::isMobile() const {
    // Name and user agent are searched as one lowercase text, so "iPhone" in either of them is
    // enough.
    const QString text = (deviceName + userAgent.value_or(QString())).toLower();
    for (const char *word : {"iphone", "android", "mobile", "ios"})
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

// --- the notifier ---

SessionsNotifier::SessionsNotifier(SignInClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(clock) {}

SessionsNotifier::~SessionsNotifier() = default;

QString SessionsNotifier::statusName() const {
    switch (m_state.status) {
    case SessionsStatus::Idle:
        return QStringLiteral("idle");
    case SessionsStatus::Loading:
        return QStringLiteral("loading");
    case SessionsStatus::Loaded:
        return QStringLiteral("loaded");
    case SessionsStatus::Error:
        return QStringLiteral("error");
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new status has no case.
    return {};
}

QVariantList SessionsNotifier::sessionList() const {
    // One clock reading serves the whole list, so all relative times share the same base.
    const QDateTime now = m_clock.wallNow();
    QVariantList list;
    for (const SessionModel &s : m_state.sessions) {
        list.append(QVariantMap{{QStringLiteral("id"), s.id},
                                {QStringLiteral("deviceName"), s.deviceName},
                                {QStringLiteral("maskedIp"), s.maskedIp()},
                                {QStringLiteral("relativeTime"), s.relativeTime(now)},
                                {QStringLiteral("hasServer"), s.serverName.has_value()},
                                {QStringLiteral("serverName"), s.serverName.value_or(QString())},
                                {QStringLiteral("isCurrent"), s.isCurrent},
                                {QStringLiteral("isMobile"), s.isMobile()},
                                {QStringLiteral("canClose"), s.canClose()}});
    }
    return list;
}

bool SessionsNotifier::hasOthers() const {
    return std::any_of(m_state.sessions.cbegin(), m_state.sessions.cend(),
                       [](const SessionModel &s) { return !s.isCurrent; });
}

void SessionsNotifier::setState(const SessionsState &next) {
    if (next == m_state)
        return;
    m_state = next;
    emit changed();
}

QString SessionsNotifier::mapError(const std::exception &error) {
    const std::optional<int> status = BackendReply::statusOf(error);
    // An empty optional equals no number, so a failure without a reply passes all three status
    // tests. These come before the message, so a 500 never shows the backend's own text, while a
    // 404 does if it has one.
    if (status == 401)
        return QStringLiteral("Sesion expirada. Inicia sesion de nuevo.");
    if (status == 403)
        return QStringLiteral("Accion no autorizada.");
    if (status && *status > 499)
        return QStringLiteral("Error del servidor. Intenta mas tarde.");
    const std::optional<QString> message = BackendReply::serverMessage(error);
    if (message && !message->isEmpty())
        return *message;
    return QStringLiteral("Ocurrio un error. Intenta de nuevo.");
}

void SessionsNotifier::ownerChanged(const std::optional<QString> &owner) {
    if (owner == m_owner && (owner || m_state == SessionsState{}))
        return;
    m_owner = owner;
    // Raised before setState, so a fetch started by a handler of changed already carries the new
    // number.
    ++m_generation;
    setState(SessionsState{});
}

QCoro::Task<> SessionsNotifier::fetchSessions() {
    QPointer<SessionsNotifier> self(this);
    const quint64 generation = m_generation;
    // Copied with its sessions, so the old list stays in view during the fetch.
    SessionsState loading = m_state;
    loading.status = SessionsStatus::Loading;
    loading.error.reset();
    setState(loading);
    dlog().log(kTag, QStringLiteral("fetchSessions: cargando..."));
    try {
        auto sending = m_client.send(HttpRequest::get(kPath));
        const HttpResponse response = co_await std::move(sending);
        // self is tested first, because m_generation cannot be read once the notifier is gone.
        if (!self || generation != m_generation)
            co_return;
        const QDateTime now = m_clock.wallNow();
        // Filled apart from the state: if one element throws, the previous list survives beside
        // the error.
        QList<SessionModel> sessions;
        for (const QCborValue &element : listOf(BackendReply::bodyOf(response))) {
            if (!element.isMap())
                throw ModelFormatError(QStringLiteral("a session must be an object"));
            sessions.append(SessionModel::fromJson(element.toMap(), now));
        }
        // Two equal sessions compare as false both ways, as the sort requires. Being stable, it
        // keeps the backend's order for equal times, such as those that fell back to the same now.
        std::stable_sort(sessions.begin(), sessions.end(), [](const SessionModel &a, const SessionModel &b) {
            if (a.isCurrent != b.isCurrent)
                return a.isCurrent;
            return a.lastActive > b.lastActive;
        });
        dlog().log(kTag, QStringLiteral("fetchSessions: ") + QString::number(sessions.size()) +
                             QStringLiteral(" sesiones cargadas"));
        SessionsState next = m_state;
        next.status = SessionsStatus::Loaded;
        next.sessions = std::move(sessions);
        setState(next);
    } catch (const std::exception &e) {
        if (!self || generation != m_generation)
            co_return;
        SessionsState next = m_state;
        next.status = SessionsStatus::Error;
        // A failed request is explained by its status or message; anything else, such as a
        // ModelFormatError, gets one fixed text.
        if (BackendReply::isHttpFailure(e)) {
            dlog().error(kTag, QStringLiteral("fetchSessions: error HTTP ") + BackendReply::statusLabel(e),
                         e);
            next.error = mapError(e);
        } else {
            dlog().error(kTag, QStringLiteral("fetchSessions: error inesperado"), e);
            next.error = QStringLiteral("No se pudieron cargar las sesiones.");
        }
        setState(next);
    }
}

// Drops an earlier error as well, so it does not stand beside the close now running.
void SessionsNotifier::setClosing() {
    SessionsState next = m_state;
    next.isClosing = true;
    next.error.reset();
    setState(next);
}

// Writes the state without any test, so callers must first check self and the generation. The
// sessions stay listed, as their closing was not confirmed.
void SessionsNotifier::closeFailed(const std::exception &e, const QString &op, const QString &otherText) {
    SessionsState next = m_state;
    next.isClosing = false;
    if (BackendReply::isHttpFailure(e)) {
        dlog().error(kTag, op + QStringLiteral(": error HTTP"), e);
        next.error = mapError(e);
    } else {
        dlog().error(kTag, op + QStringLiteral(": error inesperado"), e);
        next.error = otherText;
    }
    setState(next);
}

// The id is taken by value: a coroutine keeps its parameters in its own frame, while a reference
// could outlive the caller's string during the wait.
QCoro::Task<bool> SessionsNotifier::closeSession(QString id) {
    // Without an id there is no session to name in the address: ".../sessions/" is never sent.
    if (!SessionModel::isClosableId(id))
        co_return false;
    QPointer<SessionsNotifier> self(this);
    const quint64 generation = m_generation;
    setClosing();
    dlog().log(kTag, QStringLiteral("closeSession: cerrando sesion ") + id);
    try {
        // One path segment whatever the id holds ("/", "?", "%"...).
        HttpRequest request =
            HttpRequest::get(kPath + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id)));
        request.method = "DELETE";
        auto sending = m_client.send(std::move(request));
        co_await std::move(sending);
        // After a change of person the state belongs to someone else, and ownerChanged has already
        // reset isClosing.
        if (!self || generation != m_generation)
            co_return false;
        dlog().log(kTag, QStringLiteral("closeSession: sesion cerrada"));
        SessionsState next = m_state;
        next.isClosing = false;
        // Matched by id and not by position, since a fetch may have replaced or reordered the list
        // during the wait.
        next.sessions.removeIf([&id](const SessionModel &s) { return s.id == id; });
        setState(next);
        co_return true;
    } catch (const std::exception &e) {
        if (self && generation == m_generation)
            closeFailed(e, QStringLiteral("closeSession"), QStringLiteral("No se pudo cerrar la sesion."));
    }
    co_return false;
}

QCoro::Task<bool> SessionsNotifier::closeAllOthers() {
    QPointer<SessionsNotifier> self(this);
    const quint64 generation = m_generation;
    setClosing();
    dlog().log(kTag, QStringLiteral("closeAllOthers: cerrando todas excepto actual"));
    try {
        HttpRequest request = HttpRequest::get(kPath + QStringLiteral("/all"));
        request.method = "DELETE";
        auto sending = m_client.send(std::move(request));
        co_await std::move(sending);
        if (!self || generation != m_generation)
            co_return false;
        dlog().log(kTag, QStringLiteral("closeAllOthers: todas cerradas"));
        SessionsState next = m_state;
        next.isClosing = false;
        // The same test as in hasOthers, which therefore turns false with this state.
        next.sessions.removeIf([](const SessionModel &s) { return !s.isCurrent; });
        setState(next);
        co_return true;
    } catch (const std::exception &e) {
        if (self && generation == m_generation)
            closeFailed(e, QStringLiteral("closeAllOthers"),
                        QStringLiteral("No se pudieron cerrar las sesiones."));
    }
    co_return false;
}

void SessionsNotifier::refresh() {
    spawn(fetchSessions(), kTag);
}

namespace {
// Run is a callable that takes the notifier and returns the close to wait for. It is moved into
// the coroutine as a parameter, like self and serial, because captures would die with the lambda
// object while the close is still running.
template <typename Run> int submitClose(SessionsNotifier *notifier, int serial, Run run) {
    QPointer<SessionsNotifier> self(notifier);
    spawn(
        [](QPointer<SessionsNotifier> self, int serial, Run run) -> QCoro::Task<> {
            auto running = run(*self);
            const bool ok = co_await std::move(running);
            // Tested again, because the notifier may be destroyed during the wait; then no signal
            // is sent.
            if (self)
                emit self->closeFinished(serial, ok);
        }(self, serial, std::move(run)),
        kTag);
    return serial;
}
} // namespace

int SessionsNotifier::requestClose(const QString &id) {
    // The lambda holds its own copy of id, as the reference is good only for this call.
    return submitClose(this, ++m_lastSerial, [id](SessionsNotifier &n) { return n.closeSession(id); });
}

int SessionsNotifier::requestCloseAllOthers() {
    // Both kinds of close draw from one counter, so a serial names a single request whichever kind
    // it was.
    return submitClose(this, ++m_lastSerial, [](SessionsNotifier &n) { return n.closeAllOthers(); });
}
