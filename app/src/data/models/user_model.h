#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The signed-in person as the backend reports it. Every value arrives as text, whatever JSON type
// the backend used for it (an id of 42 becomes "42").
class UserModel {
    Q_GADGET
    QML_VALUE_TYPE(userModel)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    Q_PROPERTY(QString planType READ planTypeText CONSTANT)
    Q_PROPERTY(QString planName READ planNameText CONSTANT)

public:
    QString id;
    QString name;
    QString email;
    std::optional<QString> subscriptionToken;
    std::optional<QString> planType;
    std::optional<QString> planName;

    static UserModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    QString planTypeText() const { return planType.value_or(QString()); }
    QString planNameText() const { return planName.value_or(QString()); }

    bool operator==(const UserModel &other) const = default;
};

// The text form of any JSON value: texts as they are, numbers without a trailing ".0", objects and
// arrays as compact JSON; none for null or absent.
std::optional<QString> jsonValueText(const QJsonValue &value);
