#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One person the account holder referred.
class ReferralEntry {
    Q_GADGET
    QML_VALUE_TYPE(referralEntry)
    Q_PROPERTY(QString maskedEmail MEMBER maskedEmail CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt CONSTANT)

public:
    QString maskedEmail;
    QString status; // the backend says "pending" or "completed"
    QDateTime createdAt;

    // `maskedEmail`, else `email`, else "***@***.com"; `status`, else "pending"; `createdAt`, else now.
    static ReferralEntry fromJson(const QCborMap &map, const QDateTime &now);
    bool operator==(const ReferralEntry &) const = default;
};

// A device registered on the account; only how many there are is shown.
struct DeviceEntry {
    std::optional<QString> id;
    std::optional<QString> deviceName;
    std::optional<QString> status;
    std::optional<QString> vlessLink; // a secret: never logged or shown
    std::optional<QString> qrCodeData;
    std::optional<QString> serverId;

    static DeviceEntry fromJson(const QCborMap &map);
    bool operator==(const DeviceEntry &) const = default;
};

// A message the backend keeps for the account.
struct NotificationEntry {
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> message;
    std::optional<QString> type;
    std::optional<bool> read;
    QDateTime createdAt;

    // `read` must be a boolean or absent: any other kind fails the reading.
    static NotificationEntry fromJson(const QCborMap &map, const QDateTime &now);
    bool operator==(const NotificationEntry &) const = default;
};

// The signed-in account as the backend reports it. Optional values read in QML through their
// `has…` flags.
class AccountData {
    Q_GADGET
    QML_VALUE_TYPE(accountData)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    Q_PROPERTY(QString referralCode MEMBER referralCode CONSTANT)
    Q_PROPERTY(int loyaltyPoints MEMBER loyaltyPoints CONSTANT)
    Q_PROPERTY(QString loyaltyLevel MEMBER loyaltyLevel CONSTANT)
    Q_PROPERTY(int referralCount READ referralCount CONSTANT)
    Q_PROPERTY(QVariantList referrals READ referralList CONSTANT)
    Q_PROPERTY(bool hasPlanName READ hasPlanName CONSTANT)
    Q_PROPERTY(QString planName READ planNameText CONSTANT)
    Q_PROPERTY(bool hasPlanExpiry READ hasPlanExpiry CONSTANT)
    Q_PROPERTY(QDateTime planExpiry READ planExpiryValue CONSTANT)
    Q_PROPERTY(bool hasDaysRemaining READ hasDaysRemaining CONSTANT)
    Q_PROPERTY(int daysRemaining READ daysRemainingValue CONSTANT)
    Q_PROPERTY(int planTotalDays READ planTotalDaysValue CONSTANT)
    Q_PROPERTY(double bytesUsed READ bytesUsedValue CONSTANT)
    Q_PROPERTY(bool hasTrafficLimit READ hasTrafficLimit CONSTANT)
    Q_PROPERTY(double trafficLimit READ trafficLimitValue CONSTANT)
    Q_PROPERTY(bool hasTrafficFraction READ hasTrafficFraction CONSTANT)
    Q_PROPERTY(double trafficFraction READ trafficFractionValue CONSTANT)

public:
    static constexpr int kMaxDaysRemaining = 9999;
    static constexpr int kDefaultPlanDays = 30;

    QString name;
    QString email;
    QString referralCode;
    int loyaltyPoints = 0;
    QString loyaltyLevel = QStringLiteral("Bronze");
    QList<ReferralEntry> referrals;
    std::optional<QString> planName;
    std::optional<QDateTime> planExpiry;
    // Whole days from now to the expiry, 0..9999; present exactly when planExpiry is.
    std::optional<int> daysRemaining;
    // Length of the plan period; present exactly when planExpiry is.
    std::optional<int> planTotalDays;
    qint64 bytesUsed = 0;
    std::optional<qint64> trafficLimit;

    // Used over limit clamped to 0..1; none without a limit or with a limit of 0.
    std::optional<double> trafficFraction() const;
    AccountData withName(const QString &newName) const;

    // Reads the normalised account map (name, email, referralCode, loyaltyPoints, loyaltyLevel,
    // planName, planExpiry, planTotalDays, trafficUsedBytes|bytesUsed,
    // trafficLimitBytes|bytesAllowed, referrals). Texts take any value as text; a number or a list
    // of the wrong kind throws ModelFormatError.
    static AccountData fromJson(const QCborMap &map, const QDateTime &now);

    int referralCount() const { return int(referrals.size()); }
    QVariantList referralList() const;
    bool hasPlanName() const { return planName.has_value(); }
    QString planNameText() const { return planName.value_or(QString()); }
    bool hasPlanExpiry() const { return planExpiry.has_value(); }
    QDateTime planExpiryValue() const { return planExpiry.value_or(QDateTime()); }
    bool hasDaysRemaining() const { return daysRemaining.has_value(); }
    int daysRemainingValue() const { return daysRemaining.value_or(0); }
    int planTotalDaysValue() const { return planTotalDays.value_or(0); }
    double bytesUsedValue() const { return double(bytesUsed); }
    bool hasTrafficLimit() const { return trafficLimit.has_value(); }
    double trafficLimitValue() const { return double(trafficLimit.value_or(0)); }
    bool hasTrafficFraction() const { return trafficFraction().has_value(); }
    double trafficFractionValue() const { return trafficFraction().value_or(0.0); }

    bool operator==(const AccountData &) const = default;
};

namespace AccountJson {

// An ISO 8601 date-time as the backend writes it ("2025-03-07T10:00:00.000Z", with or without
// fraction, offset or time; a blank instead of the "T"); none when it does not parse. A time
// without offset is local time.
std::optional<QDateTime> parseDateTime(const QString &text);

// Whole days (cut toward zero) from now to the expiry, clamped to 0..9999.
int daysRemaining(const QDateTime &expiry, const QDateTime &now);

// The map AccountData::fromJson reads, built from an account or status reply: `user` and
// `subscription` values first, then the flat ones. An absent body is an empty object; a body,
// `user` or `subscription` that is not an object throws ModelFormatError.
QCborMap normalise(const QCborValue &body);

// The entries of a devices or notifications reply: a list, or an object holding the list under
// `key` (none there: empty). Throws ModelFormatError for an element that is not an object or a
// `key` that is not a list; std::nullopt for a body of any other shape.
std::optional<QList<QCborMap>> entriesOf(const QCborValue &body, const QString &key);

} // namespace AccountJson
