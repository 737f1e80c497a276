#pragma once

#include "features/support/providers/ticket_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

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
//
// QML: the singleton `Support`. Read `initial`, `loading`, `loaded`, `failed`, `error` (empty when
// none), `isSubmitting` and `tickets` (one map per ticket: id, subject, statusLabel, statusColor
// (empty for a closed ticket: the theme's secondary text), categoryLabel, categoryIcon, updatedAt,
// preview, hasPreview); call refresh() and submit() (answered by submitFinished).
class SupportNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool initial READ isInitial NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool failed READ isFailed NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
    Q_PROPERTY(QVariantList tickets READ ticketList NOTIFY changed)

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

    bool isInitial() const { return m_state.status == SupportStatus::Initial; }
    bool isLoading() const { return m_state.status == SupportStatus::Loading; }
    bool isLoaded() const { return m_state.status == SupportStatus::Loaded; }
    bool isFailed() const { return m_state.status == SupportStatus::Error; }
    QString errorText() const { return m_state.error.value_or(QString()); }
    bool isSubmitting() const { return m_state.isSubmitting; }
    QVariantList ticketList() const;

    // For QML: each starts its command and returns at once.
    Q_INVOKABLE void refresh();
    // The serial that submitFinished carries, so a form answers only its own sending.
    Q_INVOKABLE int submit(const QString &subject, const QString &category, const QString &message);
    // A ticket card's time against the clock, in `language` (pass Strings.language so the text
    // follows a change of language).
    Q_INVOKABLE QString dateText(const QDateTime &time, const QString &language) const;

signals:
    void changed();
    // `error` is the state's error after a failure, empty when it holds none.
    void submitFinished(int serial, bool ok, const QString &error);

private:
    void setState(SupportState next);
    QCoro::Task<> runSubmit(int serial, QString subject, QString category, QString message);

    SignInClient &m_client;
    Clock &m_clock;
    SupportState m_state;
    std::optional<QString> m_owner;
    quint64 m_generation = 0; // bumped on every change of person
    int m_nextSerial = 1;
};

// One ticket's thread and the person's replies to it.
//
// QML (`TicketThreads.thread(id)`): read `initial`, `loading`, `loaded`, `failed`, `error`,
// `isSending`, `hasTicket`, `subject`, `statusLabel`, `statusColor`, `categoryLabel`, `createdAt`,
// `canReply` (open or in progress), `messages` (maps: content, isAdmin, createdAt) and
// `messageCount`; call refresh() and send() (answered by replyFinished).
class TicketDetailNotifier : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TicketThread)
    QML_UNCREATABLE("one per ticket, from TicketThreads.thread(id)")
    Q_PROPERTY(bool initial READ isInitial NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool failed READ isFailed NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool isSending READ isSending NOTIFY changed)
    Q_PROPERTY(bool hasTicket READ hasTicket NOTIFY changed)
    Q_PROPERTY(QString subject READ subject NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(QString categoryLabel READ categoryLabel NOTIFY changed)
    Q_PROPERTY(QDateTime createdAt READ createdAt NOTIFY changed)
    Q_PROPERTY(bool canReply READ canReply NOTIFY changed)
    Q_PROPERTY(QVariantList messages READ messageList NOTIFY changed)
    Q_PROPERTY(int messageCount READ messageCount NOTIFY changed)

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

    bool isInitial() const { return m_state.status == SupportStatus::Initial; }
    bool isLoading() const { return m_state.status == SupportStatus::Loading; }
    bool isLoaded() const { return m_state.status == SupportStatus::Loaded; }
    bool isFailed() const { return m_state.status == SupportStatus::Error; }
    QString errorText() const { return m_state.error.value_or(QString()); }
    bool isSending() const { return m_state.isSending; }
    bool hasTicket() const { return m_state.ticket.has_value(); }
    QString subject() const;
    QString statusLabel() const;
    QString statusColor() const;
    QString categoryLabel() const;
    QDateTime createdAt() const;
    bool canReply() const;
    QVariantList messageList() const;
    int messageCount() const;

    // For QML: each starts its command and returns at once.
    Q_INVOKABLE void refresh();
    // Sends the text as the send button would: nothing (and -1) when it is blank or a reply is
    // still being sent, so a second Enter cannot post it twice. Else the serial that
    // replyFinished carries.
    Q_INVOKABLE int send(const QString &text);
    // A message's time against the clock.
    Q_INVOKABLE QString timeText(const QDateTime &time) const;

signals:
    void changed();
    // `error` is the state's error after a failure, empty when it holds none.
    void replyFinished(int serial, bool ok, const QString &error);

private:
    void setState(TicketDetailState next);
    QCoro::Task<> runSend(int serial, QString text);

    QString m_id;
    SignInClient &m_client;
    Clock &m_clock;
    TicketDetailState m_state;
    int m_nextSerial = 1;
};

// The thread notifiers by ticket id. Opening a ticket again reuses its notifier and shows the
// thread already held; the first opening of an id loads it at once.
//
// QML: the singleton `TicketThreads`; `thread(id)` gives the notifier of a ticket.
class TicketDetails : public QObject {
    Q_OBJECT

public:
    TicketDetails(SignInClient &client, Clock &clock, QObject *parent = nullptr);
    ~TicketDetails() override;

    static std::unique_ptr<TicketDetails> provide(AppScope &scope);

    TicketDetailNotifier &forTicket(const QString &id);
    // Kept by this object; a change of person lets it go (QML's reference then turns null).
    Q_INVOKABLE TicketDetailNotifier *thread(const QString &id);

    // As for the list: a change of person (signing out included) lets go of every thread held,
    // so nobody reopens another person's ticket from memory.
    void ownerChanged(const std::optional<QString> &owner);

private:
    SignInClient &m_client;
    Clock &m_clock;
    QHash<QString, TicketDetailNotifier *> m_notifiers; // children of this object
    std::optional<QString> m_owner;
};
