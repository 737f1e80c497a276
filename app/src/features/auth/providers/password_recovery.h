#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>

// The password-recovery screen's own state: busy, sent, the address the link went to and the key
// of the error text to show. It asks the sign-in notifier for the reset e-mail and never touches
// the sign-in state. One instance lives and dies with its screen, so a reply that arrives after
// the screen closed changes nothing.
class PasswordRecovery : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY sentChanged)
    Q_PROPERTY(QString sentAddress READ sentAddress NOTIFY changed)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)

public:
    // Answers whether the backend accepted the request for that (trimmed) address; may throw.
    using SendReset = std::function<QCoro::Task<bool>(QString email)>;

    explicit PasswordRecovery(QObject *parent = nullptr); // wired in app_wiring.cpp
    PasswordRecovery(SendReset sendReset, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    bool sent() const { return m_sent; }
    QString sentAddress() const { return m_sentAddress; }
    QString errorKey() const { return m_errorKey; }

    // Sends the link for the trimmed address; ignored while a request runs.
    Q_INVOKABLE void submit(const QString &email);
    // Back to the form ("resend"): the screen keeps the address; nothing is sent.
    Q_INVOKABLE void backToForm();

    QCoro::Task<> send(QString email);

signals:
    void changed();
    void sentChanged();

private:
    SendReset m_sendReset;
    bool m_busy = false;
    bool m_sent = false;
    QString m_sentAddress;
    QString m_errorKey;
};
