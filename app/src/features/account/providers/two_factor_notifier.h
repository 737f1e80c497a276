#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class SignInClient;

enum class TwoFactorStatus { Idle, Loading, SetupReady, Verified, Error };

// What the backend hands out to start an enrolment. Secrets: they stay in memory, never in a log.
struct TwoFactorSetupData {
    QString secret;
    QString qrCodeUri;
    QStringList backupCodes;
    bool operator==(const TwoFactorSetupData &) const = default;
};

struct TwoFactorState {
    TwoFactorStatus status = TwoFactorStatus::Idle;
    // Kept once set; a later successful set-up replaces it.
    std::optional<TwoFactorSetupData> setupData;
    std::optional<QString> error;
    // An enrolment was confirmed in this run.
    bool isEnabled = false;
    bool operator==(const TwoFactorState &) const = default;
};

// Two-factor enrolment (set-up, first code) and the sign-in time checks (a code or a backup
// code). Kept for the run: a screen opened later finds the last state, until the signed-in person
// changes (see ownerChanged).
//
//   setup              -> Loading -> SetupReady (setupData) | Error (mapped by status)
//   verify             -> Loading -> Verified, isEnabled | SetupReady with the message
//   loginVerify(Backup)-> Loading -> Verified | Idle with the message
//
// QML: the singleton `TwoFactor`. The commands return a serial that their answer signal carries.
class TwoFactorNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ statusName NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasSetupData READ hasSetupData NOTIFY changed)
    Q_PROPERTY(QString secret READ secret NOTIFY changed)
    Q_PROPERTY(QString qrCodeUri READ qrCodeUri NOTIFY changed)
    Q_PROPERTY(QStringList backupCodes READ backupCodes NOTIFY changed)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)

public:
    explicit TwoFactorNotifier(SignInClient &client, QObject *parent = nullptr);
    ~TwoFactorNotifier() override;

    static std::unique_ptr<TwoFactorNotifier> provide(AppScope &scope);

    const TwoFactorState &state() const { return m_state; }

    // None of them throws; the outcome is in the state.
    QCoro::Task<> setup();
    QCoro::Task<bool> verify(QString code);
    QCoro::Task<bool> loginVerify(QString code);
    QCoro::Task<bool> loginVerifyBackup(QString backupCode);
    Q_INVOKABLE void clearError();

    // Whose enrolment this is: an opaque key of the signed-in person, none while nobody is. A
    // change of person empties the state (the set-up secret and backup codes included); a request
    // still running for the previous person changes nothing when it ends.
    void ownerChanged(const std::optional<QString> &owner);

    Q_INVOKABLE int startSetup();
    Q_INVOKABLE int submitCode(const QString &code);
    Q_INVOKABLE int submitLoginCode(const QString &code);
    Q_INVOKABLE int submitBackupCode(const QString &backupCode);

    QString statusName() const;
    bool busy() const { return m_state.status == TwoFactorStatus::Loading; }
    bool hasError() const { return m_state.error.has_value(); }
    QString errorText() const { return m_state.error.value_or(QString()); }
    bool hasSetupData() const { return m_state.setupData.has_value(); }
    QString secret() const { return m_state.setupData ? m_state.setupData->secret : QString(); }
    QString qrCodeUri() const { return m_state.setupData ? m_state.setupData->qrCodeUri : QString(); }
    QStringList backupCodes() const {
        return m_state.setupData ? m_state.setupData->backupCodes : QStringList();
    }
    bool isEnabled() const { return m_state.isEnabled; }

signals:
    void changed();
    void setupFinished(int serial);
    void codeChecked(int serial, bool ok);

private:
    enum class Check { Enrolment, Login, Backup };
    QCoro::Task<bool> check(Check kind, QString code);
    void setState(const TwoFactorState &next);
    void startLoading();

    SignInClient &m_client;
    TwoFactorState m_state;
    int m_lastSerial = 0;
    std::optional<QString> m_owner;
    quint64 m_generation = 0; // raised at every change of person
};
