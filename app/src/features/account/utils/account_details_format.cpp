/*
 * Turns raw account data into the values and texts of the referral and subscription pages. Most
 * rules are static and work on their arguments alone; the link needs the base address, and the
 * checks against the present need the clock, both handed over once in provide(). Both reward
 * counts end in the same status rule, so a list of entries and a list of plain statuses earn the
 * same days. Sizes arrive in bytes and are divided by 2^30 before they are compared or written.
 */
#include "features/account/utils/account_details_format.h"

#include "core/async/clock.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"

#include <QLocale>
#include <QMetaProperty>
#include <QVariantMap>

namespace {
constexpr double kGiB = 1073741824.0;
constexpr qint64 kMsPerDay = 86400LL * 1000;
} // namespace

std::unique_ptr<AccountDetailsFormat> AccountDetailsFormat::provide(AppScope &scope) {
    // The constructor is protected, so std::make_unique could not reach it; the object is created
    // with new inside the class. It keeps a reference to the scope's clock, which therefore has to
    // outlive it.
    return std::unique_ptr<AccountDetailsFormat>(
        new AccountDetailsFormat(scope.get<Endpoints>().backendBaseUrl, scope.clock()));
}

bool AccountDetailsFormat::isCompleted(const QString &status) {
    return status.compare(QLatin1String("completed"), Qt::CaseInsensitive) == 0;
}

bool AccountDetailsFormat::isPending(const QString &status) {
    return status.compare(QLatin1String("pending"), Qt::CaseInsensitive) == 0;
}

int AccountDetailsFormat::daysEarned(const QStringList &statuses) {
    int completed = 0;
    for (const QString &status : statuses)
        completed += isCompleted(status) ? 1 : 0;
    return completed * kDaysPerReferral;
}

int AccountDetailsFormat::daysEarned(const QVariantList &referrals) {
    QStringList statuses;
    for (const QVariant &referral : referrals) {
        // A referral entry from the account (a gadget) or a plain map, as tests hand it in.
        const QVariantMap map = referral.toMap();
        // An empty result means that the variant is no map, or an empty one. Both go on to the
        // property lookup, where a type without a meta-object adds no status.
        if (!map.isEmpty()) {
            statuses << map.value(QStringLiteral("status")).toString();
            continue;
        }
        const QMetaType type = referral.metaType();
        const QMetaObject *meta = type.metaObject();
        if (!meta)
            continue;
        // Gadgets carry no QObject, so the property is read straight from the variant's own
        // storage. A type without a "status" property is skipped and earns nothing.
        const int index = meta->indexOfProperty("status");
        if (index >= 0)
            statuses << meta->property(index).readOnGadget(referral.constData()).toString();
    }
    return daysEarned(statuses);
}

QString AccountDetailsFormat::referralLink(const QString &code) const {
    // A base of "https://host/" would otherwise give "https://host//ref/...".
    QString base = m_baseUrl.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/ref/") + code;
}

QString AccountDetailsFormat::referralDate(const QDateTime &createdAt, const QString &language) {
    return QLocale(language).toString(createdAt.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

int AccountDetailsFormat::subscriptionDays(const QDateTime &expiry, const QDateTime &now) {
    if (!expiry.isValid())
        return 0;
    // Integer division cuts off the started day: 36 hours ahead gives 1, and 23 hours ahead gives
    // 0 although isActive() still answers true.
    const qint64 days = now.msecsTo(expiry) / kMsPerDay;
    if (days < 0)
        return 0;
    // The limit is compared in 64 bits before the cast, so a far-off expiry cannot overflow the
    // int.
    return days > kMaxSubscriptionDays ? kMaxSubscriptionDays : int(days);
}

int AccountDetailsFormat::subscriptionDaysFromNow(const QDateTime &expiry) const {
    return subscriptionDays(expiry, m_clock.wallNow());
}

bool AccountDetailsFormat::isActive(const QDateTime &expiry) const {
    return expiry.isValid() && expiry > m_clock.wallNow();
}

QString AccountDetailsFormat::expiryDate(const QDateTime &expiry) {
    return QLocale::c().toString(expiry.toLocalTime().date(), QStringLiteral("dd MMM yyyy"));
}

QColor AccountDetailsFormat::daysColor(int days) {
    // The limit itself counts as short: 8 days are green, 7 are red.
    return days > 7 ? QColor(0x00, 0xE6, 0x76) : QColor(0xFF, 0x44, 0x44);
}

bool AccountDetailsFormat::isUnlimited(double limitBytes) {
    return limitBytes / kGiB >= kUnlimitedGb;
}

QString AccountDetailsFormat::usageLine(double usedBytes, double limitBytes) {
    const QString used = QString::number(usedBytes / kGiB, 'f', 1);
    // An unlimited plan shows no limit. With 37.5 GiB used, a limit of 100 GiB gives "37.5 / 100
    // GB" and one of 9000 GiB gives "37.5 GB".
    if (isUnlimited(limitBytes))
        return used + QStringLiteral(" GB");
    return used + QStringLiteral(" / ") + QString::number(limitBytes / kGiB, 'f', 0) + QStringLiteral(" GB");
}
