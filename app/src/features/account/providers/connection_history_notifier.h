#pragma once

#include <QCborMap>
#include <QDate>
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

// One past VPN connection as the backend records it.
struct ConnectionHistoryEntry {
    QString serverName;
    QString serverCountryCode;
    qint64 durationSeconds = 0;
    qint64 trafficUpBytes = 0;
    qint64 trafficDownBytes = 0;
    QString protocol;
    // Local time: the backend's zoned times are converted, so labels and day groups are the
    // person's own.
    QDateTime connectedAt;

    // A number member of another kind throws ModelFormatError.
    static ConnectionHistoryEntry fromJson(const QCborMap &map, const QDateTime &now);

    QString timeLabel() const;     // "HH:mm"
    QString durationLabel() const; // "< 1m", "12m", "1h 2m"
    QString totalTrafficLabel() const;
    QString flagEmoji() const;

    static QString formatBytes(qint64 bytes); // "1023 B", "1.0 KB", "1.0 MB", "1.0 GB"
    bool operator==(const ConnectionHistoryEntry &) const = default;
};

// The entries of one day, in their order, under that day's label.
struct HistoryDayGroup {
    QString label;
    QList<ConnectionHistoryEntry> entries;
};

namespace HistoryGrouping {
// "Hoy", "Ayer", else "5 de marzo"; `today` is the local date.
QString dayLabel(const QDateTime &t, const QDate &today);
// Groups in the order their day first appears; entries of one day join its first group.
QList<HistoryDayGroup> groupByDay(const QList<ConnectionHistoryEntry> &entries, const QDate &today);
} // namespace HistoryGrouping

struct ConnectionHistoryState {
    QList<ConnectionHistoryEntry> entries;
    bool isLoading = false;
    bool isLoadingMore = false;
    bool hasMore = true;
    int currentPage = 1;
    std::optional<QString> error;
    bool operator==(const ConnectionHistoryState &) const = default;
};

// The account's past connections, page by page (20 a page), and clearing them. Kept for the run;
// created with its first fetch (the screen's first opening), then fetched again only when asked
// or when another person signs in (signing out empties it).
//
// A further page that was asked for before the latest first-page fetch is dropped when it arrives:
// appended to the fresh first page it would leave the pages between silently missing.
//
// QML: the singleton `History`; `groups` is a list of {label, entries: [{serverName, flag,
// details, time}]}.
class ConnectionHistoryNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList groups READ groupList NOTIFY changed)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    static constexpr int kPerPage = 20;

    ConnectionHistoryNotifier(SignInClient &client, Clock &clock, QObject *parent = nullptr);
    ~ConnectionHistoryNotifier() override;

    // Creates the notifier, which fetches as soon as it learns who is signed in.
    static std::unique_ptr<ConnectionHistoryNotifier> provide(AppScope &scope);

    const ConnectionHistoryState &state() const { return m_state; }

    // None of them throws.
    QCoro::Task<> fetchHistory();
    QCoro::Task<> loadMore();
    QCoro::Task<bool> clearHistory();

    // Whose history this is: an opaque key of the signed-in person, none while nobody is. A change
    // of person empties the list and, with someone signed in, fetches theirs; a request still
    // running for the previous person changes nothing when it ends.
    void ownerChanged(const std::optional<QString> &owner);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void requestMore();
    // Returns a serial that clearFinished carries.
    Q_INVOKABLE int requestClear();

    QVariantList groupList() const;
    int entryCount() const { return int(m_state.entries.size()); }
    bool isLoading() const { return m_state.isLoading; }
    bool isLoadingMore() const { return m_state.isLoadingMore; }
    bool hasMore() const { return m_state.hasMore; }
    bool hasError() const { return m_state.error.has_value(); }
    QString errorText() const { return m_state.error.value_or(QString()); }

signals:
    void changed();
    void clearFinished(int serial, bool ok);

private:
    QCoro::Task<QList<ConnectionHistoryEntry>> fetchPage(int page);
    void setState(const ConnectionHistoryState &next);
    void dropLatePage(quint64 token);

    SignInClient &m_client;
    Clock &m_clock;
    ConnectionHistoryState m_state;
    // Raised by every first-page fetch, every clear and every change of person.
    quint64 m_generation = 0;
    // Raised by every further-page request.
    quint64 m_moreToken = 0;
    int m_lastSerial = 0;
    std::optional<QString> m_owner;
    quint64 m_owners = 0; // raised at every change of person
};
