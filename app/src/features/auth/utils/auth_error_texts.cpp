/*
 * Reduces a failure to one sentence by its kind first, then by its HTTP status, and only then by
 * the text of the reply body. That text is dug out of the JSON and passed through a phrase table,
 * so a 400 whose message is "Email already exists" shows "El email ya está registrado". Each step
 * that finds nothing usable falls back to a fixed sentence.
 */
#include "features/auth/utils/auth_error_texts.h"

#include "data/models/user_model.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace AuthErrorTexts {

namespace {

// Matched in this order, anywhere in the message and without regard to case; the first row wins.
const std::array<std::pair<const char *, const char *>, 11> kTranslations{{
    {"Invalid credentials", "Credenciales inválidas"},
    {"Invalid email or password", "Email o contraseña inválidos"},
    {"User not found", "Usuario no encontrado"},
    {"Email already exists", "El email ya está registrado"},
    {"Email already in use", "El email ya está en uso"},
    {"Password too short", "La contraseña es muy corta"},
    {"Unauthorized", "No autorizado"},
    {"Forbidden", "Acceso denegado"},
    {"Not found", "No encontrado"},
    {"Too many requests", "Demasiadas solicitudes"},
    {"Internal server error", "Error interno del servidor"},
}};

bool isPlainAscii(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return false;
    }
    return true;
}

} // namespace

QString mapFailure(const Failure &failure) {
    switch (failure.kind) {
    case FailureKind::Timeout:
        return kTimeout;
    case FailureKind::BadCertificate:
        return kSomethingWrong;
    case FailureKind::ErrorStatus: {
        // A missing status becomes 0, which passes every status check below and leaves the answer
        // to the body.
        const int status = failure.status.value_or(0);
        if (status == 401 || status == 403)
            return kInvalidCredentials;
        if (status == 429)
            return kTooManyAttempts;
        if (status >= 500)
            return kServerError;
        if (const auto message = extractServerMessage(failure.body))
            return toSpanish(*message);
        return kBadRequest;
    }
    case FailureKind::Cancelled:
    case FailureKind::Unknown:
        return kSomethingWrong;
    case FailureKind::ConnectionError:
        return kNoConnection;
    }
    // The switch names every enumerator and has no default, so this is reached only by a value
    // outside the enum.
    return kSomethingWrong;
}

std::optional<QString> extractServerMessage(const QByteArray &body) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    for (const char *key : {"message", "error", "errors"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isNull() || value.isUndefined())
            continue;
        const auto text = jsonValueText(value);
        // The first key that is present and not null decides: if its text is blank, the later keys
        // are not tried.
        if (!text || text->trimmed().isEmpty())
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

QString toSpanish(const QString &message) {
    const QString lowered = message.toLower();
    for (const auto &[server, shown] : kTranslations) {
        // Row order matters because this is a substring test: "User not found" also contains "not
        // found", so its row has to stay above the general one.
        if (lowered.contains(QString::fromUtf8(server).toLower()))
            return QString::fromUtf8(shown);
    }
    // An empty message would count as plain ASCII, so it is excluded here and returned as it is.
    if (!message.isEmpty() && isPlainAscii(message))
        return kBadRequest;
    return message;
}

} // namespace AuthErrorTexts
