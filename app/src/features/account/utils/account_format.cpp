/*
 * Writes and colours the figures of the account tab without keeping any state. The loyalty icon
 * and gradient come from one table through a shared lookup, so a level cannot get the icon of one
 * row and the colours of another. Traffic figures pass from bytes to gigabytes to text, while
 * percentages and colours start from a fraction where 1 is the whole.
 */
#include "features/account/utils/account_format.h"

#include <QRegularExpression>

#include <cmath>

namespace {

struct LoyaltyLook {
    const char *level;
    const char *icon;
    QRgb start;
    QRgb end;
};

constexpr LoyaltyLook kLooks[] = {
    {"gold", "star", 0xFFD4A017, 0xFFF5C518},
    {"silver", "star_half", 0xFF8A8A9A, 0xFFC0C0C0},
    {"platinum", "diamond", 0xFF5B6680, 0xFF9AAFC7},
    {"centurion", "auto_awesome", 0xFF6366F1, 0xFF8B5CF6},
};
// Answers for an empty or unknown level, so the lookup has a row to return for any input.
constexpr LoyaltyLook kDefaultLook = {"", "shield", 0xFFCD7F32, 0xFFE8A95B};

const LoyaltyLook &lookOf(const QString &level) {
    const QString key = level.toLower();
    for (const LoyaltyLook &look : kLooks) {
        if (key == QLatin1String(look.level))
            return look;
    }
    return kDefaultLook;
}

// The first character of a word, a surrogate pair kept whole.
QString firstCharacter(const QString &word) {
    // The word must not be empty, since at(0) needs a character. The caller ensures this by
    // splitting with SkipEmptyParts. A character outside the basic plane takes two QChars, and
    // cutting it in half would leave an invalid string.
    return word.left(word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1);
}

} // namespace

QString AccountFormat::initials(const QString &name) {
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(kSpaces, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString letters = firstCharacter(words.at(0));
    if (words.size() > 1)
        letters += firstCharacter(words.at(1));
    return letters.toUpper();
}

QString AccountFormat::loyaltyIcon(const QString &level) {
    return QString::fromLatin1(lookOf(level).icon);
}

QVariantList AccountFormat::loyaltyGradient(const QString &level) {
    // A reference is enough here, because the rows are constants that live as long as the program.
    const LoyaltyLook &look = lookOf(level);
    return {QColor::fromRgba(look.start), QColor::fromRgba(look.end)};
}

QString AccountFormat::formatGb(double gigabytes) {
    return QString::number(gigabytes, 'f', gigabytes < 100 ? 1 : 0);
}

QString AccountFormat::trafficText(double bytesUsed, double bytesAllowed) {
    return formatGb(gigabytes(bytesUsed)) + QStringLiteral(" / ") + formatGb(gigabytes(bytesAllowed)) +
           QStringLiteral(" GB");
}

QString AccountFormat::percentText(double fraction) {
    // The fraction is not clamped, so use beyond the allowance stays visible: 1.2 gives "120%".
    return QString::number(qint64(std::round(fraction * 100))) + QLatin1Char('%');
}

QColor AccountFormat::trafficColor(double fraction) {
    // The higher threshold has to be tested first, because 0.95 also passes the orange test.
    if (fraction >= kAlertFraction)
        return kRed;
    if (fraction >= kWarnFraction)
        return kOrange;
    return kGreen;
}

QString AccountFormat::expiryText(const QDateTime &expiry) {
    return QStringLiteral("Expira: ") + expiry.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

QString AccountFormat::referralCountText(int count) {
    return QString::number(count) + QStringLiteral(" referidos");
}
