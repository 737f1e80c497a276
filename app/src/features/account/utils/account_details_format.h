#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <memory>

class AppScope;
class Clock;

// The rules of the referral and subscription pages: which referrals count as completed, the days
// they earn, the referral link, and the plan's day count, badge and usage line.
//
// QML: the singleton `AccountDetails`.
class AccountDetailsFormat : public QObject {
    Q_OBJECT

public:
    static constexpr int kDaysPerReferral = 30;
    static constexpr int kMaxSubscriptionDays = 99999;
    // From this many GiB on, the traffic counts as unlimited.
    static constexpr double kUnlimitedGb = 9000;

    static std::unique_ptr<AccountDetailsFormat> provide(AppScope &scope);

    // One rule for the reward and the badge: "completed" in any letter case.
    Q_INVOKABLE static bool isCompleted(const QString &status);
    Q_INVOKABLE static bool isPending(const QString &status);
    // 30 days for each completed referral of a list of referral entries.
    Q_INVOKABLE static int daysEarned(const QVariantList &referrals);
    static int daysEarned(const QStringList &statuses);
    // The base address + "/ref/" + the code (empty code: the link ends in "/ref/").
    Q_INVOKABLE QString referralLink(const QString &code) const;
    // "7 mar 2025" in the language given ("es", "en", ...).
    Q_INVOKABLE static QString referralDate(const QDateTime &createdAt, const QString &language);

    // Whole days from now to the expiry, 0 when past, at most 99999.
    Q_INVOKABLE static int subscriptionDays(const QDateTime &expiry, const QDateTime &now);
    Q_INVOKABLE int subscriptionDaysFromNow(const QDateTime &expiry) const;
    // The "Activo" badge: only while the expiry lies ahead.
    Q_INVOKABLE bool isActive(const QDateTime &expiry) const;
    // "07 Mar 2025", English month abbreviations, local time.
    Q_INVOKABLE static QString expiryDate(const QDateTime &expiry);
    Q_INVOKABLE static QColor daysColor(int days);
    Q_INVOKABLE static bool isUnlimited(double limitBytes);
    // "37.5 GB" when unlimited, else "37.5 / 100 GB".
    Q_INVOKABLE static QString usageLine(double usedBytes, double limitBytes);

protected:
    AccountDetailsFormat(QUrl baseUrl, Clock &clock) : m_baseUrl(std::move(baseUrl)), m_clock(clock) {}

private:
    QUrl m_baseUrl;
    Clock &m_clock;
};
