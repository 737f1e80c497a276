#pragma once

#include <QCborMap>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class Clock;
class SignInClient;

// One signed-in session of the account, one a device.
struct SessionModel {
    QString id;
    QString deviceName;
    QString ipAddress;
    QDateTime lastActive;
    std::optional<QString> serverName;
    bool isCurrent = false;
    std::optional<QString> userAgent;

    // An `isCurrent` that is not a boolean throws ModelFormatError.
    static SessionModel fromJson(const QCborMap &map, const QDateTime &now);

    // "Ahora mismo", "Hace 5 min", "Hace 1 hora", "Hace 3 dias", "Hace 1 semana", "Hace 2 semanas".
    QString relativeTime(const QDateTime &now) const;
    // The address with its end hidden: 10.0.*.* or the first four IPv6 groups and ":*:*:*:*".
    QString maskedIp() const;
    bool isMobile() const;
    // Only a session with an id that names one path segment can be closed.
    bool canClose() const { return !isCurrent && isClosableId(id); }
    // Not empty, "." or "..": those would name the list itself or its parent in the address.
    static bool isClosableId(const QString &id) {
        return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..");
    }

    bool operator==(const SessionModel &) const = default;
};

enum class SessionsStatus { Idle, Loading, Loaded, Error };

struct SessionsState {
    SessionsStatus status = SessionsStatus::Idle;
    QList<SessionModel> sessions; // current first, then newest first
    std::optional<QString> error;
    bool isClosing = false;
    bool operator==(const SessionsState &) const = default;
};

// The account's signed-in sessions: the list, closing one, closing all but this one. Kept for the
// run, emptied at every change of signed-in person; the screen asks for the list at each opening.
// A close does not fetch the list again.
//
// QML: the singleton `Sessions`; `sessions` is a list of maps (id, deviceName, maskedIp,
// relativeTime, serverName, isCurrent, isMobile, canClose).
class SessionsNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ statusName NOTIFY changed)
    Q_PROPERTY(QVariantList sessions READ sessionList NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool isClosing READ isClosing NOTIFY changed)
    Q_PROPERTY(bool hasOthers READ hasOthers NOTIFY changed)

public:
    SessionsNotifier(SignInClient &client, Clock &clock, QObject *parent = nullptr);
    ~SessionsNotifier() override;

    static std::unique_ptr<SessionsNotifier> provide(AppScope &scope);

    const SessionsState &state() const { return m_state; }

    // None of them throws.
    QCoro::Task<> fetchSessions();
    QCoro::Task<bool> closeSession(QString id);
    QCoro::Task<bool> closeAllOthers();

    // Whose sessions these are: an opaque key of the signed-in person, none while nobody is. A
    // change of person empties the list; a request still running for the previous person changes
    // nothing when it ends.
    void ownerChanged(const std::optional<QString> &owner);

    Q_INVOKABLE void refresh();
    // Each returns a serial that closeFinished carries.
    Q_INVOKABLE int requestClose(const QString &id);
    Q_INVOKABLE int requestCloseAllOthers();

    QString statusName() const;
    QVariantList sessionList() const;
    bool hasError() const { return m_state.error.has_value(); }
    QString errorText() const { return m_state.error.value_or(QString()); }
    bool isClosing() const { return m_state.isClosing; }
    bool hasOthers() const;

    // The failure texts of a refused request, by status then by the reply's own non-empty message.
    static QString mapError(const std::exception &error);

signals:
    void changed();
    void closeFinished(int serial, bool ok);

private:
    void setState(const SessionsState &next);
    void setClosing();
    void closeFailed(const std::exception &e, const QString &op, const QString &otherText);

    SignInClient &m_client;
    Clock &m_clock;
    SessionsState m_state;
    int m_lastSerial = 0;
    std::optional<QString> m_owner;
    quint64 m_generation = 0; // raised at every change of person
};
