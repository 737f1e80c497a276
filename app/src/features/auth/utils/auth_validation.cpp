/*
 * Checks the form fields of the sign-in screens and rates passwords. The field checks test for
 * emptiness first and then for form or length, so one message at most comes back. The e-mail
 * checks share a single pattern and differ only in wording, while the strength functions turn a
 * password into a level and the level into a label and colour.
 */
#include "features/auth/utils/auth_validation.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace AuthValidation {

namespace {
constexpr int kLoginPasswordMin = 6;
constexpr int kRegisterPasswordMin = 8;
constexpr int kNameMin = 2;
constexpr int kStrongLength = 8;
const QString kStrengthSigns = QStringLiteral("!@#$%^&*(),.?\":{}|<>");

struct StrengthLevel {
    const char *label;
    QRgb color;
};
// Indexed by the level from passwordStrength, so the order runs from weakest to strongest and the
// size must match the clamp to 0..4 below.
const std::array<StrengthLevel, 5> kLevels{{
    {"Muy débil", 0xFFFF5252},
    {"Débil", 0xFFFF9800},
    {"Regular", 0xFFFFEB3B},
    {"Fuerte", 0xFF4CAF50},
    {"Muy fuerte", 0xFF00E676},
}};

bool hasAny(const QString &text, auto predicate) {
    return std::any_of(text.cbegin(), text.cend(), predicate);
}

// The same two checks on every e-mail field; only the wording differs between screens.
QString emailMessage(const QString &text, const QString &empty, const QString &invalid) {
    // Tested before trimming, so a field holding only spaces gets the invalid message, not the
    // empty one.
    if (text.isEmpty())
        return empty;
    if (!isValidEmail(text))
        return invalid;
    return {};
}
} // namespace

bool isValidEmail(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[^@]+@[^@]+\\.[^@]+$"));
    return pattern.match(text.trimmed()).hasMatch();
}

QString loginEmail(const QString &text) {
    return emailMessage(text, QStringLiteral("El email es obligatorio"),
                        QStringLiteral("Ingresa un email válido"));
}

QString loginPassword(const QString &text) {
    if (text.isEmpty())
        return QStringLiteral("La contraseña es obligatoria");
    // The size counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two.
    if (text.size() < kLoginPasswordMin)
        return QStringLiteral("La contraseña es muy corta");
    return {};
}

QString registerName(const QString &text) {
    // Trimmed before measuring, so " A " has length 1 and is too short.
    const QString name = text.trimmed();
    if (name.isEmpty())
        return QStringLiteral("El nombre es obligatorio");
    if (name.size() < kNameMin)
        return QStringLiteral("El nombre es muy corto");
    return {};
}

QString registerEmail(const QString &text) {
    return loginEmail(text);
}

QString registerPassword(const QString &text) {
    if (text.isEmpty())
        return QStringLiteral("La contraseña es obligatoria");
    if (text.size() < kRegisterPasswordMin)
        return QStringLiteral("Minimo 8 caracteres");
    return {};
}

QString registerConfirmation(const QString &confirmation, const QString &password) {
    if (confirmation.isEmpty())
        return QStringLiteral("Confirma tu contraseña");
    if (confirmation != password)
        return QStringLiteral("Las contraseñas no coinciden");
    return {};
}

QString trialEmail(const QString &text) {
    return emailMessage(text, QStringLiteral("Email es obligatorio"),
                        QStringLiteral("Introduce un email válido"));
}

QString recoveryEmailKey(const QString &text) {
    return emailMessage(text, QStringLiteral("emailRequired"), QStringLiteral("emailInvalid"));
}

// "Abcdefg1" scores 3: a point each for its eight characters, the capital and the digit, but none
// for a sign. A short all-lowercase password scores 0, the same as an empty one.
int passwordStrength(const QString &password) {
    if (password.isEmpty())
        return 0;
    int level = 0;
    if (password.size() >= kStrongLength)
        ++level;
    if (hasAny(password, [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        ++level;
    if (hasAny(password, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        ++level;
    if (hasAny(password, [](QChar c) { return kStrengthSigns.contains(c); }))
        ++level;
    return level;
}

QString strengthLabel(int level) {
    return QString::fromUtf8(kLevels[std::clamp(level, 0, 4)].label);
}

QColor strengthColor(int level) {
    // The colours carry 0xFF in their top byte, which fromRgba reads as full opacity.
    return QColor::fromRgba(kLevels[std::clamp(level, 0, 4)].color);
}

} // namespace AuthValidation
