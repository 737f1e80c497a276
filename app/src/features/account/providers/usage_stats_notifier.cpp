/*
 * Fetches traffic statistics for a chosen period, turns the reply into a model, adds a forecast
 * made from the current account and offers both to QML. A fetch runs from fetchStats through
 * fromJson and forecast to setState, and the getters derive their lists and labels from the held
 * state at each read. Fetches take rising numbers from m_request, and a reply counts only while
 * its number is the latest. ownerChanged raises the same counter, which cuts off replies meant for
 * the previous person.
 */
#include "features/account/providers/usage_stats_notifier.h"

#include "core/async/clock.h"
#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/backend_reply.h"
#include "platform/traffic_predictor.h"
#include "shared/models/json_fields.h"
#include "shared/models/model_format_error.h"
#include "shared/services/country_flags.h"

#include <QCborArray>
#include <QLocale>
#include <QPointer>
#include <QUrlQuery>
#include <QVariantMap>

namespace {

const QString kTag = QStringLiteral("STATS");
constexpr double kGiB = 1073741824.0;
constexpr double kMiB = 1048576.0;

// A missing or null member gives an empty list. One element that is not an object rejects the
// whole reply, with the key named in the message.
QList<QCborMap> objectsOf(const QCborMap &body, const char *key) {
    const QCborValue value = body.value(QLatin1String(key));
    QList<QCborMap> objects;
    if (value.isUndefined() || value.isNull())
        return objects;
    if (!value.isArray())
        throw ModelFormatError(QString::fromLatin1(key) + QStringLiteral(" must be a list"));
    for (const QCborValue &element : value.toArray()) {
        if (!element.isMap())
            throw ModelFormatError(QString::fromLatin1(key) + QStringLiteral(" must hold objects"));
        objects.append(element.toMap());
    }
    return objects;
}

} // namespace

QString ServerUsage::flagEmoji() const {
    return CountryFlags::emoji(serverCountryCode);
}

UsageStatsModel UsageStatsModel::fromJson(const QCborValue &body, const QDateTime &now) {
    using BackendReply::anyText;
    using BackendReply::either;
    using BackendReply::wholeNumber;
    if (body.isNull())
        return {};
    if (!body.isMap())
        throw ModelFormatError(QStringLiteral("the statistics must be an object"));
    const QCborMap map = body.toMap();
    UsageStatsModel model;
    for (const QCborMap &day : objectsOf(map, "dailyUsage")) {
        const std::optional<QString> text = anyText(day.value(QLatin1String("date")));
        // A day with a missing or unreadable date is kept and dated now, so its bytes stay in the
        // list and it still counts in the daily average.
        const std::optional<QDateTime> date = text ? AccountJson::parseDateTime(*text) : std::nullopt;
        model.dailyUsage.append(
            DailyUsage{date ? date->toLocalTime() : now.toLocalTime(),
                       wholeNumber(either(day, "bytes", "traffic"), "bytes").value_or(0)});
    }
    for (const QCborMap &server : objectsOf(map, "serverBreakdown")) {
        ServerUsage usage;
        usage.serverName =
            anyText(server.value(QLatin1String("serverName"))).value_or(QStringLiteral("Desconocido"));
        usage.serverCountryCode =
            anyText(server.value(QLatin1String("serverCountryCode"))).value_or(QString());
        usage.percentage =
            JsonFields::optionalReal(server.value(QLatin1String("percentage")), "percentage").value_or(0.0);
        model.serverBreakdown.append(usage);
    }
    // Read from the reply, not summed from the days, so the two need not agree.
    model.totalTrafficBytes =
        wholeNumber(either(map, "totalTrafficBytes", "totalTraffic"), "totalTrafficBytes").value_or(0);
    return model;
}

// Examples: 1610612736 bytes give "1.5 GB" and 524288 give "0.5 MB". The limit is tested before
// rounding, so one byte under 2^30 reads "1024.0 MB".
QString UsageStatsModel::formatTraffic(double bytes) {
    if (bytes >= kGiB)
        return QString::number(bytes / kGiB, 'f', 1) + QStringLiteral(" GB");
    return QString::number(bytes / kMiB, 'f', 1) + QStringLiteral(" MB");
}

QString UsageStatsModel::totalTrafficLabel() const {
    return formatTraffic(double(totalTrafficBytes));
}

QString UsageStatsModel::dailyAverageLabel() const {
    // Guards the division below, which goes by the number of day entries received and not by the
    // length of the period: 3 GiB over 2 entries gives "1.5 GB".
    if (dailyUsage.isEmpty())
        return QStringLiteral("0 MB");
    return formatTraffic(double(totalTrafficBytes) / double(dailyUsage.size()));
}

// --- the notifier ---

UsageStatsNotifier::UsageStatsNotifier(Deps deps, QObject *parent)
    : QObject(parent), m_client(deps.client), m_clock(deps.clock), m_account(std::move(deps.account)) {}

UsageStatsNotifier::~UsageStatsNotifier() = default;

QString UsageStatsNotifier::queryText(StatsPeriod period) {
    switch (period) {
    case StatsPeriod::Week:
        return QStringLiteral("week");
    case StatsPeriod::Month:
        return QStringLiteral("month");
    case StatsPeriod::ThreeMonths:
        return QStringLiteral("3months");
    }
    return {};
}

std::optional<TrafficPrediction> UsageStatsNotifier::forecast(const std::optional<AccountData> &account,
                                                              const QDateTime &now) {
    if (!account || !account->trafficLimit)
        return std::nullopt;
    // The plan's start is counted back from its expiry: expiry on 31 March with 30 days gives 1
    // March. Without an expiry, the start is taken as 15 days ago.
    const QDateTime start = account->planExpiry
                                ? account->planExpiry->addDays(
                                      -qint64(account->planTotalDays.value_or(AccountData::kDefaultPlanDays)))
                                : now.addDays(-15);
    return TrafficPredictor::predict(start, account->trafficLimit, account->bytesUsed, now);
}

// The one place that writes m_state; an equal state stays silent, so bindings are not woken for
// nothing.
void UsageStatsNotifier::setState(const UsageStatsState &next) {
    if (next == m_state)
        return;
    m_state = next;
    emit changed();
}

QCoro::Task<> UsageStatsNotifier::fetchStats(std::optional<StatsPeriod> period) {
    QPointer<UsageStatsNotifier> self(this);
    const StatsPeriod asked = period.value_or(m_state.period);
    // Taken before setState emits changed: a fetch started by a handler of that signal gets a
    // higher number and wins over this one.
    const quint64 request = ++m_request;
    // The old figures and forecast stay in the copy, so they remain on show during the fetch.
    UsageStatsState loading = m_state;
    loading.isLoading = true;
    loading.period = asked;
    loading.error.reset();
    setState(loading);
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("period"), queryText(asked));
        auto sending = m_client.send(HttpRequest::get(QStringLiteral("/api/dashboard/stats"), query));
        const HttpResponse response = co_await std::move(sending);
        // A reply overtaken by a later request (another period, or a refresh) is dropped.
        if (!self || request != m_request)
            co_return;
        // Read once after the reply, so undated days and the forecast share the same moment.
        const QDateTime now = m_clock.wallNow();
        UsageStatsModel stats = UsageStatsModel::fromJson(BackendReply::bodyOf(response), now);
        // The account source may be unset, and calling an empty std::function would throw.
        const std::optional<TrafficPrediction> prediction =
            forecast(m_account ? m_account() : std::nullopt, now);
        UsageStatsState next = m_state;
        next.isLoading = false;
        next.stats = std::move(stats);
        // Set together with stats, because highlightedPeriod and the failure path below rely on
        // the pair matching.
        next.statsPeriod = asked;
        // When no forecast can be made, the earlier one is kept.
        if (prediction)
            next.prediction = prediction;
        setState(next);
    } catch (const std::exception &e) {
        // A failure that was overtaken is dropped as well; isLoading now belongs to the newer
        // request or was cleared by ownerChanged.
        if (!self || request != m_request)
            co_return;
        DebugLog::instance().error(kTag, QStringLiteral("fetchStats: error"), e);
        UsageStatsState next = m_state;
        next.isLoading = false;
        next.error = QStringLiteral("No se pudieron cargar las estadísticas.");
        // The figures shown keep their own period: the request for another one failed.
        const bool switchFailed = next.stats && next.statsPeriod != asked;
        // With week figures held and a failed switch to month, period returns to Week. Choosing
        // month again then passes the check in setPeriod and sends a new request.
        if (switchFailed)
            next.period = next.statsPeriod;
        setState(next);
        // Needs this-> because the local flag hides the signal of the same name. It follows
        // setState, so receivers find the period already put back.
        if (switchFailed)
            emit this->switchFailed(*m_state.error);
    }
}

void UsageStatsNotifier::setPeriod(StatsPeriod period) {
    // Also true while that period is still loading, so a repeated choice sends no second request;
    // refresh is the way to fetch it again.
    if (period == m_state.period)
        return;
    spawn(fetchStats(period), kTag);
}

void UsageStatsNotifier::ownerChanged(const std::optional<QString> &owner) {
    // A repeated "none" still empties a state that holds something; the same person again is
    // ignored.
    if (owner == m_owner && (owner || m_state == UsageStatsState{}))
        return;
    m_owner = owner;
    // Drops the reply still awaited for the previous person.
    ++m_request;
    setState(UsageStatsState{});
    // Must follow the reset: refresh fetches the period in the state, which is now Week, and its
    // loading state would otherwise be wiped.
    if (owner)
        refresh();
}

void UsageStatsNotifier::refresh() {
    spawn(fetchStats(), kTag);
}

void UsageStatsNotifier::choosePeriod(int period) {
    // Checked before the cast because QML can pass any integer. The bounds depend on the order and
    // number of the StatsPeriod values and must change with them.
    if (period < 0 || period > 2)
        return;
    setPeriod(StatsPeriod(period));
}

int UsageStatsNotifier::highlightedPeriod() const {
    if (m_state.isLoading || !m_state.stats)
        return int(m_state.period);
    return int(m_state.statsPeriod);
}

// Gives one entry per day in the reply's order: 536870912 bytes on 5 March become gb 0.5 and label
// "5/3". The number is left unrounded.
QVariantList UsageStatsNotifier::dayList() const {
    QVariantList days;
    if (!m_state.stats)
        return days;
    for (const DailyUsage &d : m_state.stats->dailyUsage)
        days.append(QVariantMap{{QStringLiteral("gb"), double(d.bytes) / kGiB},
                                {QStringLiteral("label"), d.date.toString(QStringLiteral("d/M"))}});
    return days;
}

QVariantList UsageStatsNotifier::serverList() const {
    QVariantList servers;
    if (!m_state.stats)
        return servers;
    for (const ServerUsage &s : m_state.stats->serverBreakdown)
        servers.append(QVariantMap{{QStringLiteral("serverName"), s.serverName},
                                   {QStringLiteral("flag"), s.flagEmoji()},
                                   {QStringLiteral("percentage"), s.percentage}});
    return servers;
}

QString UsageStatsNotifier::totalTrafficLabel() const {
    return m_state.stats ? m_state.stats->totalTrafficLabel() : QString();
}

// Empty while no statistics are held, unlike the "0 MB" of statistics without days.
QString UsageStatsNotifier::dailyAverageLabel() const {
    return m_state.stats ? m_state.stats->dailyAverageLabel() : QString();
}

QString UsageStatsNotifier::predictionDate() const {
    if (!m_state.prediction)
        return {};
    // Converted to local time before the date is taken, so the day is the one on the user's
    // calendar. The quotes keep "de" literal, as d is a format letter: "5 de marzo".
    return QLocale(QLocale::Spanish)
        .toString(m_state.prediction->exhaustionDate.toLocalTime().date(), QStringLiteral("d 'de' MMMM"));
}
