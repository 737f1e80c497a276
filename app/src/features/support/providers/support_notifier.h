#pragma once

#include "features/support/providers/ticket_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class Clock;
class SignInClient;
struct HttpResponse;

enum class SupportStatus { Initial, Loading, Loaded, Error };

struct SupportState {
    SupportStatus status = SupportStatus::Initial;
    QList<TicketModel> tickets; // newest activity first
    std::optional<QString> error;
    bool isSubmitting = false;

    bool operator==(const SupportState &) const = default;
};

struct TicketDetailState {
    SupportStatus status = SupportStatus::Initial;
    std::optional<TicketModel> ticket;
    std::optional<QString> error;
    bool isSending = false;

    bool operator==(const TicketDetailState &) const = default;
};

// The person's support tickets and the opening of new ones. Kept for the run; a failed fetch keeps
// the list held before. Commands never throw: every failure ends as a text in `error`.
class SupportNotifier : public QObject {
    Q_OBJECT

public:
    SupportNotifier(SignInClient &client, Clock &clock, QObject *parent = nullptr);
    ~SupportNotifier() override;

    // Created on first read and loads at once (wired in the composition root).
    static std::unique_ptr<SupportNotifier> provide(AppScope &scope);

    const SupportState &state() const { return m_state; }

    QCoro::Task<> fetchTickets();
    // `category` is a category's wire text, sent as given; subject and message are sent trimmed.
    // True once the ticket is stored and the list has been fetched again.
    QCoro::Task<bool> createTicket(QString subject, QString category, QString message);

    // Whose tickets these are: an opaque key of the signed-in person, none while nobody is.
    // Signing out empties the list; another person starts from an empty list that loads at once.
    // A request still running for the previous person changes nothing when it ends.
    void ownerChanged(const std::optional<QString> &owner);

signals:
    void changed();

private:
    void setState(SupportState next);

    SignInClient &m_client;
    Clock &m_clock;
    SupportState m_state;
    std::optional<QString> m_owner;
    quint64 m_generation = 0; // bumped on every change of person
};

// One ticket's thread and the person's replies to it.
class TicketDetailNotifier : public QObject {
    Q_OBJECT

public:
    TicketDetailNotifier(QString id, SignInClient &client, Clock &clock, QObject *parent = nullptr);
    ~TicketDetailNotifier() override;

    const QString &id() const { return m_id; }
    const TicketDetailState &state() const { return m_state; }

    QCoro::Task<> fetchDetail();
    // Sent trimmed; true once stored and the thread has been fetched again.
    QCoro::Task<bool> reply(QString text);

    // The ticket's backend path: its id percent-encoded as one segment; none for "." and "..",
    // which no path can carry as a segment (such a ticket fails to load instead).
    static std::optional<QString> pathOf(const QString &id);

signals:
    void changed();

private:
    void setState(TicketDetailState next);

    QString m_id;
    SignInClient &m_client;
    Clock &m_clock;
    TicketDetailState m_state;
};

// The thread notifiers by ticket id. Opening a ticket again reuses its notifier and shows the
// thread already held; the first opening of an id loads it at once.
class TicketDetails : public QObject {
    Q_OBJECT

public:
    TicketDetails(SignInClient &client, Clock &clock, QObject *parent = nullptr);
    ~TicketDetails() override;

    static std::unique_ptr<TicketDetails> provide(AppScope &scope);

    TicketDetailNotifier &forTicket(const QString &id);

    // As for the list: a change of person (signing out included) lets go of every thread held,
    // so nobody reopens another person's ticket from memory.
    void ownerChanged(const std::optional<QString> &owner);

private:
    SignInClient &m_client;
    Clock &m_clock;
    QHash<QString, TicketDetailNotifier *> m_notifiers; // children of this object
    std::optional<QString> m_owner;
};
