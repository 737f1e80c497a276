/*
 * Declares the object through which QML asks whether a field's text is acceptable and how strong a
 * password is. Its methods are const and keep nothing between calls, so they can be called in any
 * order.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// The input rules of auth_validation.h for the QML screens. Stateless.
class AuthValidators : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool isValidEmail(const QString &text) const;
    Q_INVOKABLE QString loginEmail(const QString &text) const;
    Q_INVOKABLE QString loginPassword(const QString &text) const;
    Q_INVOKABLE QString registerName(const QString &text) const;
    Q_INVOKABLE QString registerEmail(const QString &text) const;
    Q_INVOKABLE QString registerPassword(const QString &text) const;
    Q_INVOKABLE QString registerConfirmation(const QString &confirmation, const QString &password) const;
    Q_INVOKABLE QString trialEmail(const QString &text) const;
    // Unlike its neighbours, this answers a text-table key, which the screen has to look up before
    // showing it.
    Q_INVOKABLE QString recoveryEmailKey(const QString &text) const;
    Q_INVOKABLE int passwordStrength(const QString &password) const;
    Q_INVOKABLE QString strengthLabel(int level) const;
    Q_INVOKABLE QColor strengthColor(int level) const;
};
