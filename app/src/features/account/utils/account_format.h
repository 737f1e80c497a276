#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>

// How the account tab writes and colours its figures, kept out of QML so that the rules are
// tested once: initials, loyalty level look, gigabytes, percentages, thresholds and the expiry.
//
// QML: the singleton `AccountFormat`, one invokable per rule.
class AccountFormat : public QObject {
    Q_OBJECT

public:
    static constexpr double kBytesPerGb = 1073741824.0; // 2^30
    static constexpr double kWarnFraction = 0.7;
    static constexpr double kAlertFraction = 0.9;
    static constexpr int kShortDays = 7;

    static inline const QColor kGreen = QColor::fromRgba(0xFF00E676);
    static inline const QColor kOrange = QColor::fromRgba(0xFFFF9800);
    static inline const QColor kRed = QColor::fromRgba(0xFFFF4444);

    explicit AccountFormat(QObject *parent = nullptr) : QObject(parent) {}

    // The upper-case first letters of the first two words; "?" without any word.
    Q_INVOKABLE static QString initials(const QString &name);
    // The Material icon and the two gradient colours of a loyalty level (any case); the shield
    // and bronze for any level outside gold, silver, platinum and centurion.
    Q_INVOKABLE static QString loyaltyIcon(const QString &level);
    Q_INVOKABLE static QVariantList loyaltyGradient(const QString &level);
    // One decimal below 100, none from 100: 99.94 -> "99.9", 150.4 -> "150".
    Q_INVOKABLE static QString formatGb(double gigabytes);
    Q_INVOKABLE static double gigabytes(double bytes) { return bytes / kBytesPerGb; }
    // "37.5 / 100 GB".
    Q_INVOKABLE static QString trafficText(double bytesUsed, double bytesAllowed);
    // The fraction as a whole percentage, rounded: 0.125 -> "13%".
    Q_INVOKABLE static QString percentText(double fraction);
    // Green below 0.7, orange from 0.7, red from 0.9.
    Q_INVOKABLE static QColor trafficColor(double fraction);
    // Seven days or fewer left.
    Q_INVOKABLE static bool fewDaysLeft(int days) { return days <= kShortDays; }
    // The day chip: green above seven days, else orange.
    Q_INVOKABLE static QColor daysChipColor(int days) { return fewDaysLeft(days) ? kOrange : kGreen; }
    // "Expira: 07/03/2025", the date in local time.
    Q_INVOKABLE static QString expiryText(const QDateTime &expiry);
    // "3 referidos".
    Q_INVOKABLE static QString referralCountText(int count);
};
