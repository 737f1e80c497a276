/*
 * Fetches the account's past connections a page at a time, keeps them in one state value and
 * shapes them into labelled day groups for the screen. Replies pass through fetchPage, which
 * returns entries or throws; fetchHistory replaces the list with them, loadMore appends them, and
 * setState publishes the result. A reply can arrive after the list was refetched, cleared or
 * handed to another person, so a request notes the counters it started with and compares them
 * before it changes the state. The invokable methods start these coroutines through spawn, and
 * requestClear reports its outcome by a signal.
 */
#include "features/account/providers/connection_history_notifier.h"

#include "core/async/clock.h"
#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/account_data.h"
#include "features/account/providers/backend_reply.h"
#include "shared/models/model_format_error.h"
#include "shared/services/country_flags.h"

#include <QCborArray>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QUrlQuery>
#include <QVariantMap>

namespace {

const QString kTag = QStringLiteral("HISTORY");
const QString kPath = QStringLiteral("/api/dashboard/connections");
const QString kLoadFailed = QStringLiteral("No se pudo cargar el historial.");

DebugLog &dlog() {
    return DebugLog::instance();
}

// QString::number formats in the C locale, so the decimal sign is a point even beside Spanish
// text.
QString oneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

} // namespace

// --- the entry ---

ConnectionHistoryEntry ConnectionHistoryEntry::fromJson(const QCborMap &map, const QDateTime &now) {
    using BackendReply::anyText;
    using BackendReply::either;
    using BackendReply::wholeNumber;
    // Missing and null members are treated alike and get a default. In each pair the second name
    // counts only when the first is missing or null.
    ConnectionHistoryEntry e;
    e.serverName = anyText(map.value(QLatin1String("serverName"))).value_or(QStringLiteral("Desconocido"));
    e.serverCountryCode = anyText(map.value(QLatin1String("serverCountryCode"))).value_or(QString());
    e.durationSeconds =
        wholeNumber(either(map, "durationSeconds", "duration"), "durationSeconds").value_or(0);
    e.trafficUpBytes = wholeNumber(either(map, "trafficUpBytes", "trafficUp"), "trafficUpBytes").value_or(0);
    e.trafficDownBytes =
        wholeNumber(either(map, "trafficDownBytes", "trafficDown"), "trafficDownBytes").value_or(0);
    e.protocol = anyText(map.value(QLatin1String("protocol"))).value_or(QStringLiteral("VLESS"));
    const std::optional<QString> when = anyText(either(map, "connectedAt", "createdAt"));
    const std::optional<QDateTime> parsed = when ? AccountJson::parseDateTime(*when) : std::nullopt;
    // A missing or unreadable time becomes the moment of the fetch, which puts the entry under
    // that day. Both branches convert to local time because groupByDay compares plain dates.
    e.connectedAt = parsed ? parsed->toLocalTime() : now.toLocalTime();
    return e;
}

QString ConnectionHistoryEntry::timeLabel() const {
    return connectedAt.toString(QStringLiteral("HH:mm"));
}

QString ConnectionHistoryEntry::durationLabel() const {
    if (durationSeconds < 60)
        return QStringLiteral("< 1m");
    // Integer division drops spare seconds: 3599 s gives "59m", 3720 s gives 62 minutes and so "1h
    // 2m". Hours are not folded into days: 90000 s reads "25h 0m".
    const qint64 minutes = durationSeconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char('m');
    return QString::number(minutes / 60) + QStringLiteral("h ") + QString::number(minutes % 60) +
           QLatin1Char('m');
}

QString ConnectionHistoryEntry::totalTrafficLabel() const {
    // The raw bytes are added before rounding: 600 up and 600 down make 1200, shown as "1.2 KB".
    return formatBytes(trafficUpBytes + trafficDownBytes);
}

QString ConnectionHistoryEntry::flagEmoji() const {
    return CountryFlags::emoji(serverCountryCode);
}

QString ConnectionHistoryEntry::formatBytes(qint64 bytes) {
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576)
        return oneDecimal(double(bytes) / 1024) + QStringLiteral(" KB");
    // Tested before the MB case, so the last return sees only 1048576 to 1073741823; 1572864 gives
    // "1.5 MB".
    if (bytes >= 1073741824)
        return oneDecimal(double(bytes) / 1073741824) + QStringLiteral(" GB");
    return oneDecimal(double(bytes) / 1048576) + QStringLiteral(" MB");
}

// --- day groups ---

namespace HistoryGrouping {

QString dayLabel(const QDateTime &t, const QDate &today) {
    const QDate day = t.date();
    if (day == today)
        return QStringLiteral("Hoy");
    if (day == today.addDays(-1))
        return QStringLiteral("Ayer");
    // The text has no year, so the same day of two years reads alike; groupByDay still keeps them
    // apart because its key is the full date.
    return QLocale(QLocale::Spanish).toString(day, QStringLiteral("d 'de' MMMM"));
}

QList<HistoryDayGroup> groupByDay(const QList<ConnectionHistoryEntry> &entries, const QDate &today) {
    QList<HistoryDayGroup> groups;
    // Holds positions in groups, not pointers, because append may move the groups in memory.
    // Entries of 5, 4 and 5 March give two groups: the first and third entry, then the second.
    QHash<QDate, qsizetype> indexOf;
    for (const ConnectionHistoryEntry &entry : entries) {
        const QDate day = entry.connectedAt.date();
        auto it = indexOf.find(day);
        if (it == indexOf.end()) {
            it = indexOf.insert(day, groups.size());
            groups.append(HistoryDayGroup{dayLabel(entry.connectedAt, today), {}});
        }
        groups[*it].entries.append(entry);
    }
    return groups;
}

} // namespace HistoryGrouping

// --- the notifier ---

ConnectionHistoryNotifier::ConnectionHistoryNotifier(SignInClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(clock) {}

ConnectionHistoryNotifier::~ConnectionHistoryNotifier() = default;

void ConnectionHistoryNotifier::setState(const ConnectionHistoryState &next) {
    // An equal state is not signalled, which spares QML a rebuild of the groups. The new state is
    // stored before the signal because handlers read it back through the getters.
    if (next == m_state)
        return;
    m_state = next;
    emit changed();
}

QCoro::Task<QList<ConnectionHistoryEntry>> ConnectionHistoryNotifier::fetchPage(int page) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kPerPage));
    auto sending = m_client.send(HttpRequest::get(kPath, query));
    const HttpResponse response = co_await std::move(sending);
    // The list comes bare or under "connections". A missing or null list is an empty page; any
    // other kind, such as unparsed text, throws.
    QCborValue list = BackendReply::bodyOf(response);
    if (list.isMap())
        list = list.toMap().value(QLatin1String("connections"));
    QList<ConnectionHistoryEntry> entries;
    if (list.isNull() || list.isUndefined())
        co_return entries;
    if (!list.isArray())
        throw ModelFormatError(QStringLiteral("connections must be a list"));
    const QDateTime now = m_clock.wallNow();
    for (const QCborValue &element : list.toArray()) {
        if (!element.isMap())
            throw ModelFormatError(QStringLiteral("a connection must be an object"));
        entries.append(ConnectionHistoryEntry::fromJson(element.toMap(), now));
    }
    co_return entries;
}

QCoro::Task<> ConnectionHistoryNotifier::fetchHistory() {
    QPointer<ConnectionHistoryNotifier> self(this);
    // Raising the number outdates every first page and further page already under way. The entries
    // held now stay in view while the new ones load.
    const quint64 generation = ++m_generation;
    ConnectionHistoryState loading = m_state;
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    try {
        auto fetching = fetchPage(1);
        QList<ConnectionHistoryEntry> entries = co_await std::move(fetching);
        // self is tested first, since m_generation belongs to an object that may be gone. An
        // outdated fetch leaves isLoading alone: whatever raised the generation has set it since.
        if (!self || generation != m_generation)
            co_return;
        ConnectionHistoryState next = m_state;
        // A full page suggests more: 20 entries keep hasMore on, 19 end the list. With exactly 40
        // in total, a third, empty page turns it off.
        next.hasMore = entries.size() >= kPerPage;
        next.entries = std::move(entries);
        next.isLoading = false;
        next.currentPage = 1;
        // A page still loading belongs to the list just replaced.
        next.isLoadingMore = false;
        setState(next);
    } catch (const std::exception &e) {
        if (!self || generation != m_generation)
            co_return;
        dlog().error(kTag, QStringLiteral("fetchHistory: error"), e);
        ConnectionHistoryState next = m_state;
        next.isLoading = false;
        next.error = kLoadFailed;
        setState(next);
    }
}

QCoro::Task<> ConnectionHistoryNotifier::loadMore() {
    if (m_state.isLoadingMore || !m_state.hasMore)
        co_return;
    QPointer<ConnectionHistoryNotifier> self(this);
    // Only read here, so asking for more does not cancel a first-page fetch.
    const quint64 generation = m_generation;
    const quint64 token = ++m_moreToken;
    // currentPage moves on only when a page arrives, so after a failure the next call asks for the
    // same page again.
    const int page = m_state.currentPage + 1;
    ConnectionHistoryState loading = m_state;
    loading.isLoadingMore = true;
    setState(loading);
    try {
        auto fetching = fetchPage(page);
        QList<ConnectionHistoryEntry> entries = co_await std::move(fetching);
        if (!self)
            co_return;
        if (generation != m_generation) {
            dropLatePage(token);
            co_return;
        }
        ConnectionHistoryState next = m_state;
        next.hasMore = entries.size() >= kPerPage;
        next.entries.append(entries);
        next.isLoadingMore = false;
        next.currentPage = page;
        setState(next);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        dlog().error(kTag, QStringLiteral("loadMore: error"), e);
        if (generation != m_generation) {
            dropLatePage(token);
            co_return;
        }
        ConnectionHistoryState next = m_state;
        next.isLoadingMore = false;
        setState(next);
    }
}

// A page of an older list: its entries are dropped, and it no longer counts as loading unless a
// newer page was asked for since.
void ConnectionHistoryNotifier::dropLatePage(quint64 token) {
    // Suppose page 2 was asked for with token 1, then a refetch finished and page 2 was asked for
    // again with token 2. When the first request ends, 1 differs from 2 and the flag stays on for
    // the second.
    if (token != m_moreToken || !m_state.isLoadingMore)
        return;
    ConnectionHistoryState next = m_state;
    next.isLoadingMore = false;
    setState(next);
}

QCoro::Task<bool> ConnectionHistoryNotifier::clearHistory() {
    QPointer<ConnectionHistoryNotifier> self(this);
    // Compared instead of the generation: a refetch during the clear raises the generation too,
    // yet the list must still be emptied.
    const quint64 owners = m_owners;
    try {
        HttpRequest request = HttpRequest::get(kPath);
        request.method = "DELETE";
        auto sending = m_client.send(std::move(request));
        co_await std::move(sending);
        if (!self)
            co_return false;
        // The previous person's history is gone, and the list held now is someone else's.
        if (owners != m_owners)
            co_return true;
        // Whatever was still loading belongs to the history just cleared.
        ++m_generation;
        // A default state has hasMore on, which would let loadMore ask for page 2 of an emptied
        // history.
        ConnectionHistoryState next;
        next.hasMore = false;
        setState(next);
        co_return true;
    } catch (const std::exception &e) {
        dlog().error(kTag, QStringLiteral("clearHistory: error"), e);
    }
    co_return false;
}

void ConnectionHistoryNotifier::ownerChanged(const std::optional<QString> &owner) {
    // With nobody signed in before and after, the state is still reset if something, such as an
    // error, was left in it.
    if (owner == m_owner && (owner || m_state == ConnectionHistoryState{}))
        return;
    m_owner = owner;
    ++m_owners;
    // Drops every page and clear still under way for the previous person.
    ++m_generation;
    ++m_moreToken;
    // The list is emptied before refresh, because fetchHistory carries the held entries over into
    // its loading state.
    setState(ConnectionHistoryState{});
    if (owner)
        refresh();
}

void ConnectionHistoryNotifier::refresh() {
    spawn(fetchHistory(), kTag);
}

void ConnectionHistoryNotifier::requestMore() {
    spawn(loadMore(), kTag);
}

int ConnectionHistoryNotifier::requestClear() {
    const int serial = ++m_lastSerial;
    QPointer<ConnectionHistoryNotifier> self(this);
    // The lambda captures nothing on purpose: captures would die with the lambda object at the end
    // of this statement, while parameters are copied into the coroutine's own frame and last
    // through the wait.
    spawn(
        [](QPointer<ConnectionHistoryNotifier> self, int serial) -> QCoro::Task<> {
            auto clearing = self->clearHistory();
            const bool ok = co_await std::move(clearing);
            if (self)
                emit self->clearFinished(serial, ok);
        }(self, serial),
        kTag);
    return serial;
}

QVariantList ConnectionHistoryNotifier::groupList() const {
    const QString separator = QStringLiteral("  ·  ");
    QVariantList groups;
    // Today is taken as a local date, to match the local connectedAt of the entries.
    for (const HistoryDayGroup &group :
         HistoryGrouping::groupByDay(m_state.entries, m_clock.wallNow().toLocalTime().date())) {
        QVariantList entries;
        for (const ConnectionHistoryEntry &e : group.entries)
            entries.append(
                QVariantMap{{QStringLiteral("serverName"), e.serverName},
                            {QStringLiteral("flag"), e.flagEmoji()},
                            {QStringLiteral("details"),
                             e.protocol + separator + e.durationLabel() + separator + e.totalTrafficLabel()},
                            {QStringLiteral("time"), e.timeLabel()}});
        groups.append(
            QVariantMap{{QStringLiteral("label"), group.label}, {QStringLiteral("entries"), entries}});
    }
    return groups;
}
