#pragma once

#include <QColor>
#include <QString>

// The input rules of the sign-in family. Each check answers the message to show under the field,
// or an empty text when the input is acceptable. The screens call them only after the first
// submit, so nothing is shown while a person is still typing.
namespace AuthValidation {

// One "@" with something before it, and after it a dot with something on both sides; the text is
// trimmed first.
bool isValidEmail(const QString &text);

// Sign-in screen.
QString loginEmail(const QString &text);
QString loginPassword(const QString &text); // never trimmed

// Sign-up screen.
QString registerName(const QString &text);
QString registerEmail(const QString &text);
QString registerPassword(const QString &text);
QString registerConfirmation(const QString &confirmation, const QString &password); // compared as typed

// Quick sign-up screen.
QString trialEmail(const QString &text);

// Password recovery screen: these messages come from the text table, so the answer is its key
// ("emailRequired" or "emailInvalid"), or empty.
QString recoveryEmailKey(const QString &text);

// Sign-up password strength, 0 to 4: nothing for an empty text; otherwise a point each for at
// least 8 characters, a capital A–Z, a digit 0–9 and one of the signs !@#$%^&*(),.?":{}|<>.
int passwordStrength(const QString &password);
QString strengthLabel(int level); // level clamped to 0..4
QColor strengthColor(int level);

} // namespace AuthValidation
