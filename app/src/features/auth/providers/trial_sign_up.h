#pragma once

#include "features/auth/utils/trial_password_generator.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>

// The quick sign-up's flow: an account from an e-mail address alone, with a password made up
// here. The password never leaves this object except inside the sign-up and sign-in requests:
// it is not shown, logged or stored, and it is forgotten with the screen.
//
// One password per address for the screen's life: when the sign-up of an address succeeded but
// the sign-in after it failed (the network dropped, say), the account already exists with that
// password, so a retry only signs in with it. Making a new password then would leave an account
// whose password nobody knows, and every further sign-up would fail as "already registered".
class TrialSignUp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    struct Deps {
        // Creates the account, then signs in; answers whether the account was created.
        std::function<QCoro::Task<bool>(QString name, QString email, QString password)> signUp;
        // Signs in an existing account.
        std::function<QCoro::Task<>(QString email, QString password)> signIn;
        std::function<void()> clearError;
        TrialPasswordGenerator generator;
    };

    explicit TrialSignUp(QObject *parent = nullptr); // wired in app_wiring.cpp
    TrialSignUp(Deps deps, QObject *parent = nullptr);

    bool busy() const { return m_busy; }

    // Starts the flow for a validated address; ignored while one runs.
    Q_INVOKABLE void submit(const QString &email);

    QCoro::Task<> run(QString email);

signals:
    void busyChanged();

private:
    void setBusy(bool busy);

    Deps m_deps;
    bool m_busy = false;
    QHash<QString, QString> m_passwords;
    QSet<QString> m_created; // addresses whose sign-up succeeded on this screen
};
