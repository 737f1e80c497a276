/*
 * Fetches support tickets over HTTP and holds them as states that views read as plain maps and
 * texts. One notifier serves the list and creates tickets, another serves a single thread and its
 * replies, and a registry keeps one thread notifier per id. Each operation publishes a busy state,
 * awaits the request, then checks that its object still exists before publishing the outcome;
 * sending something successfully also triggers a reload. When the owner changes, the list is reset
 * and fetched again, while the registry discards its threads.
 */
#include "features/support/providers/support_notifier.h"

#include "core/async/clock.h"
#include "core/async/spawn.h"
#include "core/http/http_exception.h"
#include "core/json/strict_json.h"
#include "core/log/debug_log.h"
#include "data/services/sign_in_client.h"
#include "features/support/utils/support_format.h"
#include "features/support/utils/support_texts.h"
#include "shared/models/json_fields.h"
#include "shared/models/model_format_error.h"

#include <QCborArray>
#include <QJSEngine>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("SUPPORT");
const QString kListPath = QStringLiteral("/api/dashboard/support");

DebugLog &dlog() {
    return DebugLog::instance();
}

// A list reply: a bare array, or an object holding it under "tickets"; any other body is empty.
QList<TicketModel> ticketsOf(const QCborValue &body, const QDateTime &now) {
    QCborValue list = body;
    if (body.isMap()) {
        list = body.toMap().value(QLatin1String("tickets"));
        // An object without usable "tickets" is an empty list, but "tickets" of another kind is an
        // error: {} gives no tickets, {"tickets": 5} throws.
        if (JsonFields::isAbsent(list))
            return {};
        if (!list.isArray())
            throw ModelFormatError(QStringLiteral("tickets must be a list"));
    }
    if (!list.isArray())
        return {};
    QList<TicketModel> tickets;
    for (const QCborValue &element : list.toArray()) {
        // One malformed element fails the whole list instead of being skipped.
        if (!element.isMap())
            throw ModelFormatError(QStringLiteral("a ticket must be an object"));
        tickets << TicketModel::fromJson(element.toMap(), now);
    }
    // Most recently updated first; the stable sort keeps tickets with equal times in the order the
    // server sent them.
    std::stable_sort(tickets.begin(), tickets.end(),
                     [](const TicketModel &a, const TicketModel &b) { return a.updatedAt > b.updatedAt; });
    return tickets;
}

// A detail reply: an object (nothing counts as an empty one), the ticket itself or under "ticket".
TicketModel ticketOf(const QCborValue &body, const QDateTime &now) {
    if (body.isNull())
        return TicketModel::fromJson(QCborMap(), now);
    if (!body.isMap())
        throw ModelFormatError(QStringLiteral("the ticket must be an object"));
    const QCborMap map = body.toMap();
    // The presence of the key decides, not its value: {"ticket": null} fails below instead of
    // being read as a bare ticket.
    if (!map.contains(QLatin1String("ticket")))
        return TicketModel::fromJson(map, now);
    const QCborValue inner = map.value(QLatin1String("ticket"));
    if (!inner.isMap())
        throw ModelFormatError(QStringLiteral("ticket must be an object"));
    return TicketModel::fromJson(inner.toMap(), now);
}

QDateTime localNow(Clock &clock) {
    return clock.wallNow().toLocalTime();
}

QString colourText(TicketStatus status) {
    const std::optional<QColor> colour = TicketStatusX::badgeColor(status);
    // HexRgb gives "#rrggbb" without alpha; a status with no badge colour gives an empty text.
    return colour ? colour->name(QColor::HexRgb) : QString();
}

QVariantMap cardOf(const TicketModel &ticket) {
    // The optional is split into two entries, so a view can tell a missing preview from an empty
    // one.
    const std::optional<QString> preview = ticket.lastMessagePreview();
    return QVariantMap{{QStringLiteral("id"), ticket.id},
                       {QStringLiteral("subject"), ticket.subject},
                       {QStringLiteral("statusLabel"), TicketStatusX::label(ticket.status)},
                       {QStringLiteral("statusColor"), colourText(ticket.status)},
                       {QStringLiteral("categoryLabel"), TicketCategoryX::label(ticket.category)},
                       {QStringLiteral("categoryIcon"), TicketCategoryX::iconName(ticket.category)},
                       {QStringLiteral("updatedAt"), ticket.updatedAt},
                       {QStringLiteral("preview"), preview.value_or(QString())},
                       {QStringLiteral("hasPreview"), preview.has_value()}};
}

} // namespace

// --- the list ---

SupportNotifier::SupportNotifier(SignInClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(clock) {}

SupportNotifier::~SupportNotifier() = default;

void SupportNotifier::setState(SupportState next) {
    // An unchanged state sends no signal, so views are not asked to read everything again for
    // nothing.
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

QCoro::Task<> SupportNotifier::fetchTickets() {
    // The notifier may be deleted while the request is pending; QPointer then turns null, and no
    // member may be touched after that.
    QPointer<SupportNotifier> self(this);
    // ownerChanged() raises m_generation, so a reply requested for an earlier owner can be
    // recognised and dropped after the wait.
    const quint64 generation = m_generation;
    SupportState loading = m_state;
    // Only the status and error change, which leaves the tickets already shown in place during a
    // reload.
    loading.status = SupportStatus::Loading;
    loading.error.reset();
    setState(std::move(loading));

    std::optional<QString> failure;
    QList<TicketModel> tickets;
    try {
        auto sent = m_client.send(HttpRequest::get(kListPath));
        const HttpResponse response = co_await std::move(sent);
        // Needed before the parse, which reads m_clock. The handlers below use no members, so the
        // failure path is checked after them.
        if (!self)
            co_return;
        tickets = ticketsOf(StrictJson::parseBody(response.body), localNow(m_clock));
    } catch (const HttpException &e) {
        failure = SupportTexts::mapError(e, SupportTexts::Subject::TicketList);
        dlog().error(kTag, QStringLiteral("fetchTickets: error"), e);
    } catch (const std::exception &e) {
        failure = SupportTexts::kListFailed;
        dlog().error(kTag, QStringLiteral("fetchTickets: error"), e);
    }
    // The order matters: m_generation can only be read once self is known to be alive.
    if (!self || generation != m_generation)
        co_return;
    // Starts from the state as it is now, not the copy made before the wait, because
    // createTicket() may have changed isSubmitting in the meantime.
    SupportState next = m_state;
    // A failure leaves the last loaded tickets in the state, next to the error.
    if (failure) {
        next.status = SupportStatus::Error;
        next.error = failure;
    } else {
        next.status = SupportStatus::Loaded;
        next.tickets = std::move(tickets);
    }
    setState(std::move(next));
}

QCoro::Task<bool> SupportNotifier::createTicket(QString subject, QString category, QString message) {
    QPointer<SupportNotifier> self(this);
    const quint64 generation = m_generation;
    SupportState submitting = m_state;
    // The list's own status is left alone, so submitting a ticket does not make the list look as
    // if it were loading.
    submitting.isSubmitting = true;
    submitting.error.reset();
    setState(std::move(submitting));

    std::optional<QString> failure;
    try {
        // Subject and message are trimmed, while the category is sent exactly as given.
        const QJsonObject body{{QStringLiteral("subject"), subject.trimmed()},
                               {QStringLiteral("category"), category},
                               {QStringLiteral("message"), message.trimmed()}};
        auto sent = m_client.send(HttpRequest::json("POST", kListPath, body));
        co_await std::move(sent);
    } catch (const HttpException &e) {
        failure = SupportTexts::mapError(e, SupportTexts::Subject::TicketList);
        dlog().error(kTag, QStringLiteral("createTicket: error"), e);
    } catch (const std::exception &e) {
        failure = SupportTexts::kCreateFailed;
        dlog().error(kTag, QStringLiteral("createTicket: error"), e);
    }
    // False here means that the notifier or its owner has gone, not that the server turned the
    // ticket down; the request may have succeeded.
    if (!self || generation != m_generation)
        co_return false;
    SupportState next = m_state;
    next.isSubmitting = false;
    if (failure)
        next.error = failure;
    // isSubmitting is cleared before the reload starts, so the form is not held busy while the
    // list is fetched.
    setState(std::move(next));
    if (failure)
        co_return false;
    auto reload = fetchTickets();
    co_await std::move(reload);
    // True tells that the ticket was sent. A failed reload does not change that; it shows only in
    // the list's own status and error.
    co_return true;
}

void SupportNotifier::ownerChanged(const std::optional<QString> &owner) {
    // The same owner again changes nothing. No owner twice in a row still resets if the state is
    // not blank, for example after a refresh without an owner.
    if (owner == m_owner && (owner || m_state == SupportState{}))
        return;
    m_owner = owner;
    // Raised before the new fetch starts, so that fetch records the new number while older ones no
    // longer match.
    ++m_generation;
    setState(SupportState{});
    if (owner)
        spawn(fetchTickets(), kTag);
}

QVariantList SupportNotifier::ticketList() const {
    QVariantList list;
    list.reserve(m_state.tickets.size());
    for (const TicketModel &ticket : m_state.tickets)
        list << cardOf(ticket);
    return list;
}

void SupportNotifier::refresh() {
    spawn(fetchTickets(), kTag);
}

int SupportNotifier::submit(const QString &subject, const QString &category, const QString &message) {
    // The serial goes back to the caller and comes again in submitFinished, which pairs the
    // outcome with this call.
    const int serial = m_nextSerial++;
    spawn(runSubmit(serial, subject, category, message), kTag);
    return serial;
}

// The texts are taken by value: the references given to submit() need not outlive the first
// suspension.
QCoro::Task<> SupportNotifier::runSubmit(int serial, QString subject, QString category, QString message) {
    QPointer<SupportNotifier> self(this);
    auto creating = createTicket(std::move(subject), std::move(category), std::move(message));
    const bool ok = co_await std::move(creating);
    // If the notifier was deleted during the wait, no signal is sent and errorText() is not read.
    if (self)
        emit submitFinished(serial, ok, ok ? QString() : errorText());
}

QString SupportNotifier::dateText(const QDateTime &time, const QString &language) const {
    return SupportFormat::listDate(time.toLocalTime(), localNow(m_clock), language);
}

// --- one thread ---

TicketDetailNotifier::TicketDetailNotifier(QString id, SignInClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_id(std::move(id)), m_client(client), m_clock(clock) {}

TicketDetailNotifier::~TicketDetailNotifier() = default;

std::optional<QString> TicketDetailNotifier::pathOf(const QString &id) {
    // "." and ".." would be resolved away and address another resource, whatever their encoding.
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        return std::nullopt;
    // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb" and adds no further
    // level.
    return kListPath + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The path of this notifier's ticket; throws for an id that cannot be one segment.
static QString pathOrThrow(const QString &id) {
    std::optional<QString> path = TicketDetailNotifier::pathOf(id);
    // Both callers run this inside their try block, so such an id ends as the ordinary failure
    // text and no request is sent.
    if (!path)
        throw std::invalid_argument("the ticket id cannot form a path segment");
    return *path;
}

void TicketDetailNotifier::setState(TicketDetailState next) {
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

QCoro::Task<> TicketDetailNotifier::fetchDetail() {
    QPointer<TicketDetailNotifier> self(this);
    // Copying the state keeps the thread already loaded readable while it is fetched again.
    TicketDetailState loading = m_state;
    loading.status = SupportStatus::Loading;
    loading.error.reset();
    setState(std::move(loading));

    std::optional<QString> failure;
    std::optional<TicketModel> ticket;
    try {
        auto sent = m_client.send(HttpRequest::get(pathOrThrow(m_id)));
        const HttpResponse response = co_await std::move(sent);
        if (!self)
            co_return;
        ticket = ticketOf(StrictJson::parseBody(response.body), localNow(m_clock));
    } catch (const HttpException &e) {
        failure = SupportTexts::mapError(e, SupportTexts::Subject::Ticket);
        dlog().error(kTag, QStringLiteral("fetchDetail: error"), e);
    } catch (const std::exception &e) {
        failure = SupportTexts::kDetailFailed;
        dlog().error(kTag, QStringLiteral("fetchDetail: error"), e);
    }
    // No generation check is needed as in the list: on an owner change the registry deletes its
    // threads, and self covers that.
    if (!self)
        co_return;
    // Taken afresh after the wait, so an isSending set by a reply in the meantime survives. On
    // failure the earlier ticket stays as well.
    TicketDetailState next = m_state;
    if (failure) {
        next.status = SupportStatus::Error;
        next.error = failure;
    } else {
        next.status = SupportStatus::Loaded;
        next.ticket = std::move(ticket);
    }
    setState(std::move(next));
}

QCoro::Task<bool> TicketDetailNotifier::reply(QString text) {
    QPointer<TicketDetailNotifier> self(this);
    TicketDetailState sending = m_state;
    // send() looks at this flag to turn away a second reply while one is under way.
    sending.isSending = true;
    sending.error.reset();
    setState(std::move(sending));

    std::optional<QString> failure;
    try {
        const QJsonObject body{{QStringLiteral("content"), text.trimmed()}};
        auto sent = m_client.send(HttpRequest::json("POST", pathOrThrow(m_id), body));
        co_await std::move(sent);
    } catch (const HttpException &e) {
        failure = SupportTexts::mapError(e, SupportTexts::Subject::Ticket);
        dlog().error(kTag, QStringLiteral("reply: error"), e);
    } catch (const std::exception &e) {
        failure = SupportTexts::kReplyFailed;
        dlog().error(kTag, QStringLiteral("reply: error"), e);
    }
    if (!self)
        co_return false;
    TicketDetailState next = m_state;
    // Cleared before the thread is reloaded, so the next reply need not wait for the reload.
    next.isSending = false;
    if (failure)
        next.error = failure;
    setState(std::move(next));
    if (failure)
        co_return false;
    // The reply's answer is not used; the new message appears through this fetch. If the fetch
    // fails, the result is still true, because the reply itself went out.
    auto reload = fetchDetail();
    co_await std::move(reload);
    co_return true;
}

QString TicketDetailNotifier::subject() const {
    return m_state.ticket ? m_state.ticket->subject : QString();
}

QString TicketDetailNotifier::statusLabel() const {
    return m_state.ticket ? TicketStatusX::label(m_state.ticket->status) : QString();
}

QString TicketDetailNotifier::statusColor() const {
    return m_state.ticket ? colourText(m_state.ticket->status) : QString();
}

QString TicketDetailNotifier::categoryLabel() const {
    return m_state.ticket ? TicketCategoryX::label(m_state.ticket->category) : QString();
}

QDateTime TicketDetailNotifier::createdAt() const {
    return m_state.ticket ? m_state.ticket->createdAt : QDateTime();
}

// With no ticket loaded, or with a status other than these two, the answer is no.
bool TicketDetailNotifier::canReply() const {
    return m_state.ticket && (m_state.ticket->status == TicketStatus::Open ||
                              m_state.ticket->status == TicketStatus::InProgress);
}

QVariantList TicketDetailNotifier::messageList() const {
    QVariantList list;
    if (!m_state.ticket)
        return list;
    list.reserve(m_state.ticket->messages.size());
    for (const TicketMessageModel &message : m_state.ticket->messages)
        list << QVariantMap{{QStringLiteral("content"), message.content},
                            {QStringLiteral("isAdmin"), message.isAdmin},
                            {QStringLiteral("createdAt"), message.createdAt}};
    return list;
}

int TicketDetailNotifier::messageCount() const {
    return m_state.ticket ? int(m_state.ticket->messages.size()) : 0;
}

void TicketDetailNotifier::refresh() {
    spawn(fetchDetail(), kTag);
}

int TicketDetailNotifier::send(const QString &text) {
    // -1 means nothing was started, and no replyFinished follows for it. A text of blanks only
    // counts as empty.
    if (m_state.isSending || text.trimmed().isEmpty())
        return -1;
    const int serial = m_nextSerial++;
    spawn(runSend(serial, text), kTag);
    return serial;
}

QCoro::Task<> TicketDetailNotifier::runSend(int serial, QString text) {
    QPointer<TicketDetailNotifier> self(this);
    auto sending = reply(std::move(text));
    const bool ok = co_await std::move(sending);
    // The error text is read from the state that reply() has just published, so it belongs to this
    // failure.
    if (self)
        emit replyFinished(serial, ok, ok ? QString() : errorText());
}

QString TicketDetailNotifier::timeText(const QDateTime &time) const {
    return SupportFormat::messageTime(time.toLocalTime(), localNow(m_clock));
}

// --- the threads by id ---

TicketDetails::TicketDetails(SignInClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(clock) {}

TicketDetails::~TicketDetails() = default;

TicketDetailNotifier &TicketDetails::forTicket(const QString &id) {
    // An id seen before gives the same notifier without a new fetch; reloading it is up to
    // refresh().
    if (TicketDetailNotifier *held = m_notifiers.value(id))
        return *held;
    // The registry is the parent, so threads still held are deleted together with it.
    auto *created = new TicketDetailNotifier(id, m_client, m_clock, this);
    // Registered before the fetch starts, so a request for the same id made during its first
    // signals finds this notifier instead of creating a second one.
    m_notifiers.insert(id, created);
    spawn(created->fetchDetail(), kTag);
    return *created;
}

TicketDetailNotifier *TicketDetails::thread(const QString &id) {
    TicketDetailNotifier *held = &forTicket(id);
    // Without this the JavaScript engine could claim the returned object and collect it while the
    // map still points to it.
    QJSEngine::setObjectOwnership(held, QJSEngine::CppOwnership);
    return held;
}

void TicketDetails::ownerChanged(const std::optional<QString> &owner) {
    // As in the list, a repeated owner is ignored, but a repeated absence of one still clears
    // threads opened since.
    if (owner == m_owner && (owner || m_notifiers.isEmpty()))
        return;
    m_owner = owner;
    // Later, not now: a view may still be reading a thread in the same event.
    for (TicketDetailNotifier *held : std::as_const(m_notifiers))
        held->deleteLater();
    // Emptied at once although the objects live until the event loop deletes them, so the next
    // forTicket() creates a new thread instead of handing out one about to go.
    m_notifiers.clear();
}
