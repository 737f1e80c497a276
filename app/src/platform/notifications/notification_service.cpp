/*
 * Builds desktop notifications, hands them to the backend one at a time and turns taps back into
 * payload strings. The show methods give post() a fixed id, a payload and the finished
 * notification; removal goes through closeFixed(). Both wait their turn in the shared Lane, then
 * use m_serverIds to find the server's id and m_shown to know what that id stands for. The
 * backend's signals read the same tables: a tap looks up the payload, a close clears the entries.
 * Until initialize() has finished, post() and closeFixed() return without doing anything.
 */
#include "platform/notifications/notification_service.h"

#include "core/async/clock.h"
#include "core/async/completion.h"
#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "platform/notifications/notification_backend.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

const QString kTag = QStringLiteral("NOTIF");
const QString kNull = QStringLiteral("null");

enum class Urgency : uchar { Low = 0, Normal = 1 };

DesktopNotification make(QString summary, QString body, Urgency urgency) {
    DesktopNotification n;
    n.summary = std::move(summary);
    n.body = std::move(body);
    // The desktop notification standard types this hint as a byte, hence uchar; an int would
    // travel as another type.
    n.hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(urgency)));
    n.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("qorvane"));
    return n;
}

// Shown while the app is in front without a sound.
void silent(DesktopNotification &n) {
    n.hints.insert(QStringLiteral("suppress-sound"), true);
}

} // namespace

// A queue made of completions, where tail belongs to the last operation that joined. Waiting
// coroutines share ownership of it, so the chain still runs to its end after the service is
// destroyed.
struct NotificationService::Lane {
    std::optional<Completion<bool>> tail;

    // Waits for the operation before this one; the returned completion marks this one done.
    static QCoro::Task<Completion<bool>> takeTurn(std::shared_ptr<Lane> lane) {
        Completion<bool> mine;
        // A QCoro task runs at once up to its first wait, so joining here keeps call order. With
        // A, B and C called in a row, A finds no tail, B waits for A and C for B.
        std::optional<Completion<bool>> previous = std::exchange(lane->tail, mine);
        if (previous)
            co_await *previous;
        co_return mine;
    }
};

NotificationService::NotificationService(NotificationBackend &backend, Clock &clock, QObject *parent)
    : QObject(parent), m_backend(backend), m_clock(clock), m_lane(std::make_shared<Lane>()) {
    connect(&m_backend, &NotificationBackend::actionInvoked, this, &NotificationService::onActionInvoked);
    connect(&m_backend, &NotificationBackend::closed, this, [this](quint32 id, quint32) { onClosed(id); });
}

// Defined here because the header only forward-declares ClockTimer, and destroying m_removals
// needs the full type.
NotificationService::~NotificationService() = default;

std::unique_ptr<NotificationService> NotificationService::provide(AppScope &scope) {
    return std::make_unique<NotificationService>(scope.get<NotificationBackend>(), scope.clock());
}

QCoro::Task<> NotificationService::initialize() {
    if (m_initialized)
        co_return;
    auto asking = m_backend.capabilities();
    const QStringList offered = co_await std::move(asking);
    // Two calls can both be waiting for the answer; the later one leaves the state as it is. If
    // the request throws, m_initialized stays false and another call can ask again.
    if (m_initialized)
        co_return;
    m_actions = offered.contains(QStringLiteral("actions"));
    m_initialized = true;
    DebugLog::instance().log(kTag, QStringLiteral("NotificationService inicializado"));
}

// All four are strings, so a swapped pair still compiles. "5 MB", "00:10", "Madrid", "1 MB" gives
// the body "00:10 · ⬇ 5 MB ⬆ 1 MB".
QCoro::Task<> NotificationService::showVpnConnected(QString download, QString duration, QString serverName,
                                                    QString upload) {
    DesktopNotification n =
        make(QStringLiteral("Protegido · ") + serverName,
             duration + QStringLiteral(" · ⬇ ") + download + QStringLiteral(" ⬆ ") + upload, Urgency::Low);
    // Ongoing: it stays until the app removes it.
    n.hints.insert(QStringLiteral("resident"), true);
    n.hints.insert(QStringLiteral("category"), QStringLiteral("network.connected"));
    silent(n);
    // Zero means no expiry in the notification standard.
    n.expireTimeout = 0;
    auto posting = post(kStatusId, QStringLiteral("vpn_status"), std::move(n));
    co_await std::move(posting);
}

QCoro::Task<> NotificationService::showVpnDisconnected() {
    DesktopNotification n =
        make(QStringLiteral("Desconectado"), QStringLiteral("Tu VPN esta desactivada"), Urgency::Low);
    n.hints.insert(QStringLiteral("category"), QStringLiteral("network.disconnected"));
    silent(n);
    n.expireTimeout = int(kDisconnectedRemoval.count());
    // post() would drop the notice anyway, but the timer would still be set and could close a
    // status shown after a later initialize().
    if (!m_initialized)
        co_return;
    // The removal is not cancelled by a later notification: a status shown within these 3 s goes
    // too, and comes back at its next refresh.
    std::erase_if(m_removals, [](const std::unique_ptr<ClockTimer> &t) { return !t->isActive(); });
    QPointer<NotificationService> self(this);
    // Time counts from the call, not from the server's answer. If the timer fires while post() is
    // still waiting, the close queues behind it in the lane.
    m_removals.push_back(m_clock.schedule(kDisconnectedRemoval, [self] {
        if (self)
            spawn(self->dismissVpnNotification(), kTag);
    }));
    auto posting = post(kStatusId, QStringLiteral("vpn_disconnected"), std::move(n));
    co_await std::move(posting);
}

QCoro::Task<> NotificationService::dismissVpnNotification() {
    auto closing = closeFixed(kStatusId);
    co_await std::move(closing);
}

QCoro::Task<> NotificationService::showTrafficWarning80(TrafficPrediction prediction) {
    auto posting = post(kTraffic80Id, QStringLiteral("traffic_80"),
                        make(QStringLiteral("Tu trafico llega al 80%"),
                             exhaustionBody(prediction.exhaustionDate.date()), Urgency::Normal));
    co_await std::move(posting);
}

QCoro::Task<> NotificationService::showTrafficWarning90(TrafficPrediction prediction) {
    auto posting =
        post(kTraffic90Id, QStringLiteral("traffic_90"),
             make(remainingTitle(prediction.remainingGb),
                  QStringLiteral("Tu trafico se esta agotando. Revisa tus opciones."), Urgency::Normal));
    co_await std::move(posting);
}

QCoro::Task<> NotificationService::showTrafficExhausted() {
    auto posting =
        post(kTrafficExhaustedId, QStringLiteral("traffic_100"),
             make(QStringLiteral("Trafico agotado"),
                  QStringLiteral("Has usado todo el trafico de este periodo: tu VPN queda en pausa."),
                  Urgency::Normal));
    co_await std::move(posting);
}

QCoro::Task<> NotificationService::showInsecureWifiAlert(QString ssid) {
    auto posting = post(kInsecureWifiId, QStringLiteral("security_wifi"),
                        make(QStringLiteral("Red WiFi insegura"), insecureWifiBody(ssid), Urgency::Normal));
    co_await std::move(posting);
}

// Example for fixed id 1: the first post sends replacesId 0, meaning new. If the server answers 7,
// 1 maps to 7 and 7 to the payload, and the next post sends replacesId 7.
QCoro::Task<> NotificationService::post(int fixedId, QString payload, DesktopNotification notification) {
    if (!m_initialized)
        co_return;
    QPointer<NotificationService> self(this);
    auto waiting = Lane::takeTurn(m_lane);
    const Completion<bool> turn = co_await std::move(waiting);
    std::exception_ptr failure;
    if (self) {
        try {
            // Read only once the turn has come, since the operation before may have stored or
            // removed the id.
            notification.replacesId = m_serverIds.value(fixedId, 0);
            // Actions are pairs of key and label; the key "default" stands for a click on the
            // body.
            if (m_actions)
                notification.actions = {QStringLiteral("default"), QString()};
            auto notifying = m_backend.notify(std::move(notification));
            const quint32 id = co_await std::move(notifying);
            // The service can be destroyed during this wait as well, so self is checked again
            // before the tables are touched.
            if (self) {
                m_serverIds.insert(fixedId, id);
                m_shown.insert(id, Shown{fixedId, payload});
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Needed on failure and after destruction too, or the operations behind would wait forever.
    // That is why the exception is held back until here.
    turn.complete(true);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> NotificationService::closeFixed(int fixedId) {
    if (!m_initialized)
        co_return;
    QPointer<NotificationService> self(this);
    auto waiting = Lane::takeTurn(m_lane);
    const Completion<bool> turn = co_await std::move(waiting);
    std::exception_ptr failure;
    if (self && m_serverIds.contains(fixedId)) {
        // Both entries go before the request, so a tap or closed signal arriving meanwhile finds
        // nothing, and the next post() starts afresh even if closing fails.
        const quint32 id = m_serverIds.take(fixedId);
        m_shown.remove(id);
        try {
            auto closing = m_backend.close(id);
            co_await std::move(closing);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    turn.complete(true);
    if (failure)
        std::rethrow_exception(failure);
}

void NotificationService::onActionInvoked(quint32 id, const QString &actionKey) {
    const auto shown = m_shown.constFind(id);
    // Only a tap on the body: the desktop form registers no buttons.
    if (shown == m_shown.constEnd() || actionKey != QStringLiteral("default"))
        return;
    // The payload is copied into a temporary optional, so it stays valid if the callback changes
    // m_shown.
    handleTap(shown->payload, std::nullopt);
}

void NotificationService::onClosed(quint32 id) {
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.constEnd())
        return;
    // The fixed id may already point to a newer notification: with 1 mapped to 9, a late close of
    // 7 must leave that mapping alone.
    if (m_serverIds.value(shown->fixedId) == id)
        m_serverIds.remove(shown->fixedId);
    m_shown.erase(shown);
}

void NotificationService::handleTap(const std::optional<QString> &payload,
                                    const std::optional<QString> &actionId) {
    DebugLog::instance().log(kTag, QStringLiteral("Notification tapped: payload=") + payload.value_or(kNull) +
                                       QStringLiteral(", action=") + actionId.value_or(kNull));
    if (!m_callback)
        return;
    // An empty action id counts as none: payload "vpn_status" with action "" passes "vpn_status".
    // When both are absent the callback is not called.
    const std::optional<QString> identifier = actionId && !actionId->isEmpty() ? actionId : payload;
    if (identifier)
        m_callback(*identifier);
}

QString NotificationService::monthName(int month) {
    static const char *const kMonths[] = {"enero",      "febrero", "marzo",     "abril",
                                          "mayo",       "junio",   "julio",     "agosto",
                                          "septiembre", "octubre", "noviembre", "diciembre"};
    // The clamp keeps the index inside the table: 0, which QDate gives for an invalid date,
    // becomes "enero".
    return QString::fromLatin1(kMonths[std::clamp(month, 1, 12) - 1]);
}

QString NotificationService::exhaustionBody(const QDate &date) {
    return QStringLiteral("Al ritmo actual, se agota el ") + QString::number(date.day()) +
           QStringLiteral(" de ") + monthName(date.month()) + QStringLiteral(".");
}

// Rounded to one decimal, with a point in any locale: 1.26 reads "Quedan ~1.3 GB".
QString NotificationService::remainingTitle(double remainingGb) {
    return QStringLiteral("Quedan ~") + QString::number(remainingGb, 'f', 1) + QStringLiteral(" GB");
}

QString NotificationService::insecureWifiBody(const QString &ssid) {
    const QString network =
        ssid.isEmpty() ? QStringLiteral("publica") : QLatin1Char('"') + ssid + QLatin1Char('"');
    return QStringLiteral("Estas en una red WiFi ") + network + QStringLiteral(" sin VPN.");
}
