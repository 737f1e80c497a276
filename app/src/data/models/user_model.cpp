/*
 * Converts the user record between JSON and C++, passing each field through jsonValueText() so
 * that its JSON type no longer matters. Required fields fall back to an empty text, while optional
 * ones keep "not given" apart from "given but empty". Since toJson() writes texts, an id that came
 * in as the number 42 goes out as "42".
 */
#include "data/models/user_model.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

std::optional<QString> jsonValueText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Below 2^53 a double holds each whole number exactly, so the cast to qint64 loses nothing.
    // Fractions and larger values use 17 significant digits, enough to read the same double back:
    // 0.1 becomes "0.10000000000000001".
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers (ids) print as integers; 42 stays "42", never "42.0" or "4.2e+01".
        if (std::trunc(d) == d && std::fabs(d) < 9.007199254740992e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

UserModel UserModel::fromJson(const QJsonObject &json) {
    UserModel user;
    // Null and absent both arrive here as nullopt and become an empty text, so a caller cannot
    // tell them apart for id, name and email.
    user.id = jsonValueText(json.value(QLatin1String("id"))).value_or(QString());
    user.name = jsonValueText(json.value(QLatin1String("name"))).value_or(QString());
    user.email = jsonValueText(json.value(QLatin1String("email"))).value_or(QString());
    user.subscriptionToken = jsonValueText(json.value(QLatin1String("subscriptionToken")));
    user.planType = jsonValueText(json.value(QLatin1String("planType")));
    user.planName = jsonValueText(json.value(QLatin1String("planName")));
    return user;
}

QJsonObject UserModel::toJson() const {
    QJsonObject json{
        {QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("email"), email}};
    // An unset optional leaves its key out instead of writing null. A set but empty text is still
    // written, so fromJson() restores the same state.
    if (subscriptionToken)
        json.insert(QStringLiteral("subscriptionToken"), *subscriptionToken);
    if (planType)
        json.insert(QStringLiteral("planType"), *planType);
    if (planName)
        json.insert(QStringLiteral("planName"), *planName);
    return json;
}
