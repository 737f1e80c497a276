/*
 * Turns backend replies into account values. An account reply first goes through
 * AccountJson::normalise, which merges its nested and flat layouts into one map, and
 * AccountData::fromJson then reads that map and checks the kinds of its values. Device and
 * notification replies are split by entriesOf into maps that suit the entry readers. Absent values
 * get a default or stay empty, while a wrong structure throws ModelFormatError. The current time
 * is passed in, so every default date in one reading is the same.
 */
#include "features/account/providers/account_data.h"

#include "features/account/providers/backend_reply.h"

#include "shared/models/json_fields.h"
#include "shared/models/model_format_error.h"

#include <QCborArray>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kMsPerDay = 86400LL * 1000;

// A missing key gives an undefined value and no error, which the readers below treat as absent.
QCborValue member(const QCborMap &map, const char *key) {
    return map.value(QLatin1String(key));
}

using BackendReply::anyText;
using BackendReply::wholeNumber;

// Narrows to int with a check, so 3000000000 throws instead of wrapping to another number. An
// absent value passes through as none, leaving the default to the caller.
std::optional<int> wholeInt(const QCborValue &value, const char *name) {
    const std::optional<qint64> whole = wholeNumber(value, name);
    if (!whole)
        return std::nullopt;
    if (*whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" is out of range"));
    return int(*whole);
}

QCborMap objectOf(const QCborValue &value, const char *name) {
    if (!value.isMap())
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" must be an object"));
    return value.toMap();
}

// A text that does not parse gives none, just like a missing date, so a malformed date never fails
// the whole reading.
std::optional<QDateTime> dateOf(const QCborValue &value) {
    const std::optional<QString> text = anyText(value);
    return text ? AccountJson::parseDateTime(*text) : std::nullopt;
}

// The first of two members that is present and not null.
QCborValue either(const QCborMap &first, const char *firstKey, const QCborMap &second,
                  const char *secondKey) {
    const QCborValue value = member(first, firstKey);
    return JsonFields::isAbsent(value) ? member(second, secondKey) : value;
}

} // namespace

// --- entries ---

ReferralEntry ReferralEntry::fromJson(const QCborMap &map, const QDateTime &now) {
    ReferralEntry entry;
    entry.maskedEmail = anyText(member(map, "maskedEmail"))
                            .value_or(anyText(member(map, "email")).value_or(QStringLiteral("***@***.com")));
    entry.status = anyText(member(map, "status")).value_or(QStringLiteral("pending"));
    entry.createdAt = dateOf(member(map, "createdAt")).value_or(now);
    return entry;
}

DeviceEntry DeviceEntry::fromJson(const QCborMap &map) {
    return {anyText(member(map, "id")),         anyText(member(map, "deviceName")),
            anyText(member(map, "status")),     anyText(member(map, "vlessLink")),
            anyText(member(map, "qrCodeData")), anyText(member(map, "serverId"))};
}

NotificationEntry NotificationEntry::fromJson(const QCborMap &map, const QDateTime &now) {
    NotificationEntry entry;
    entry.id = anyText(member(map, "id"));
    entry.title = anyText(member(map, "title"));
    entry.message = anyText(member(map, "message"));
    entry.type = anyText(member(map, "type"));
    const QCborValue read = member(map, "read");
    // Absent leaves the optional empty, which keeps "not stated" apart from an explicit false.
    if (!JsonFields::isAbsent(read)) {
        if (!read.isBool())
            throw ModelFormatError(QStringLiteral("read must be a boolean"));
        entry.read = read.toBool();
    }
    entry.createdAt = dateOf(member(map, "createdAt")).value_or(now);
    return entry;
}

// --- account ---

std::optional<double> AccountData::trafficFraction() const {
    // The zero test also guards the division. With a limit of 200, 50 used gives 0.25 and 300 used
    // gives 1.0.
    if (!trafficLimit || *trafficLimit == 0)
        return std::nullopt;
    return std::clamp(double(bytesUsed) / double(*trafficLimit), 0.0, 1.0);
}

AccountData AccountData::withName(const QString &newName) const {
    AccountData copy = *this;
    copy.name = newName;
    return copy;
}

QVariantList AccountData::referralList() const {
    QVariantList list;
    list.reserve(referrals.size());
    for (const ReferralEntry &entry : referrals)
        list.append(QVariant::fromValue(entry));
    return list;
}

AccountData AccountData::fromJson(const QCborMap &map, const QDateTime &now) {
    AccountData account;
    const QCborValue referrals = member(map, "referrals");
    if (!JsonFields::isAbsent(referrals)) {
        if (!referrals.isArray())
            throw ModelFormatError(QStringLiteral("referrals must be a list"));
        // One element that is not an object throws and fails the whole account, not just that
        // referral.
        for (const QCborValue &element : referrals.toArray())
            account.referrals.append(ReferralEntry::fromJson(objectOf(element, "referral"), now));
    }
    account.planExpiry = dateOf(member(map, "planExpiry"));
    // Both day values are set only inside this block, which keeps the rule that they are present
    // exactly when planExpiry is. Without an expiry, planTotalDays is not even read, so a wrong
    // kind there goes unnoticed.
    if (account.planExpiry) {
        account.daysRemaining = AccountJson::daysRemaining(*account.planExpiry, now);
        account.planTotalDays =
            wholeInt(member(map, "planTotalDays"), "planTotalDays").value_or(kDefaultPlanDays);
    }
    account.name = anyText(member(map, "name")).value_or(QString());
    account.email = anyText(member(map, "email")).value_or(QString());
    account.referralCode = anyText(member(map, "referralCode")).value_or(QString());
    account.loyaltyPoints = wholeInt(member(map, "loyaltyPoints"), "loyaltyPoints").value_or(0);
    account.loyaltyLevel = anyText(member(map, "loyaltyLevel")).value_or(QStringLiteral("Bronze"));
    account.planName = anyText(member(map, "planName"));
    const std::optional<qint64> used = wholeNumber(member(map, "trafficUsedBytes"), "trafficUsedBytes");
    // Tests for presence, not for a non-zero number: a trafficUsedBytes of 0 is kept and bytesUsed
    // is not consulted.
    account.bytesUsed = used ? *used : wholeNumber(member(map, "bytesUsed"), "bytesUsed").value_or(0);
    const std::optional<qint64> limit = wholeNumber(member(map, "trafficLimitBytes"), "trafficLimitBytes");
    // No default here, unlike the used bytes: none means no limit was reported, and
    // trafficFraction then gives none as well.
    account.trafficLimit = limit ? limit : wholeNumber(member(map, "bytesAllowed"), "bytesAllowed");
    return account;
}

// --- replies ---

namespace AccountJson {

std::optional<QDateTime> parseDateTime(const QString &text) {
    QString candidate = text.trimmed();
    // Index 10 is the place just after "YYYY-MM-DD", so "2025-03-07 10:00:00" becomes
    // "2025-03-07T10:00:00". A bare date has size 10 and is left alone, and the size test keeps
    // at(10) within the text.
    if (candidate.size() > 10 && candidate.at(10) == QLatin1Char(' '))
        candidate[10] = QLatin1Char('T');
    const QDateTime parsed = QDateTime::fromString(candidate, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

int daysRemaining(const QDateTime &expiry, const QDateTime &now) {
    // Integer division drops the part day: 36 hours left gives 1, 23 hours gives 0. An expiry in
    // the past ends at 0 through the clamp, which runs in 64 bits before the cast so that a
    // far-off date cannot overflow int.
    const qint64 days = (expiry.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / kMsPerDay;
    return int(std::clamp<qint64>(days, 0, AccountData::kMaxDaysRemaining));
}

// Only the outer shapes are checked here; the kinds of the single values are left to
// AccountData::fromJson. The keys inserted below must match the ones it reads.
QCborMap normalise(const QCborValue &body) {
    const QCborMap data = JsonFields::isAbsent(body) ? QCborMap() : objectOf(body, "account reply");
    const QCborValue userValue = member(data, "user");
    const QCborMap user = JsonFields::isAbsent(userValue) ? QCborMap() : objectOf(userValue, "user");
    const QCborValue subscriptionValue = member(data, "subscription");
    const QCborMap subscription =
        JsonFields::isAbsent(subscriptionValue) ? QCborMap() : objectOf(subscriptionValue, "subscription");

    // A JSON null counts as absent and is replaced too. Entries inserted without this helper, such
    // as planExpiry, may stay absent, and fromJson handles that.
    auto orDefault = [](QCborValue value, QCborValue fallback) {
        return JsonFields::isAbsent(value) ? fallback : value;
    };
    QCborMap map;
    map.insert(QLatin1String("name"), either(user, "name", data, "name"));
    map.insert(QLatin1String("email"), either(user, "email", data, "email"));
    map.insert(QLatin1String("referralCode"), orDefault(member(data, "referralCode"), QString()));
    map.insert(QLatin1String("loyaltyPoints"), orDefault(member(data, "loyaltyPoints"), 0));
    map.insert(QLatin1String("loyaltyLevel"),
               orDefault(member(data, "loyaltyLevel"), QStringLiteral("Bronze")));
    map.insert(QLatin1String("planName"), either(subscription, "planName", data, "planName"));
    // The nested name differs from the flat one: subscription.expiresAt wins over a top-level
    // planExpiry. The two traffic values are renamed in the same way.
    map.insert(QLatin1String("planExpiry"), either(subscription, "expiresAt", data, "planExpiry"));
    map.insert(QLatin1String("trafficUsedBytes"),
               orDefault(either(subscription, "trafficUsed", data, "trafficUsedBytes"), 0));
    map.insert(QLatin1String("trafficLimitBytes"),
               either(subscription, "trafficLimit", data, "trafficLimitBytes"));
    map.insert(QLatin1String("referrals"), orDefault(member(data, "referrals"), QCborArray()));
    return map;
}

std::optional<QList<QCborMap>> entriesOf(const QCborValue &body, const QString &key) {
    QCborValue list;
    if (body.isMap()) {
        list = body.toMap().value(key);
        if (JsonFields::isAbsent(list))
            return QList<QCborMap>();
        if (!list.isArray())
            throw ModelFormatError(key + QStringLiteral(" must be a list"));
    } else if (body.isArray()) {
        list = body;
    } else {
        // Not the same as an empty list: an object without the key means there are no entries,
        // while a null or text body means the reply was not a list at all.
        return std::nullopt;
    }
    QList<QCborMap> entries;
    // A single element that is not an object throws, so a caller never receives a partial list.
    for (const QCborValue &element : list.toArray())
        entries.append(objectOf(element, "entry"));
    return entries;
}

} // namespace AccountJson
