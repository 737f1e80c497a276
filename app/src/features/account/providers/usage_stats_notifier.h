#pragma once

#include "features/account/providers/account_data.h"
#include "platform/traffic_prediction.h"

#include <QCborMap>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppScope;
class Clock;
class SignInClient;

enum class StatsPeriod { Week, Month, ThreeMonths };

struct DailyUsage {
    QDateTime date; // local time
    qint64 bytes = 0;
    bool operator==(const DailyUsage &) const = default;
};

struct ServerUsage {
    QString serverName;
    QString serverCountryCode;
    double percentage = 0;
    QString flagEmoji() const;
    bool operator==(const ServerUsage &) const = default;
};

struct UsageStatsModel {
    QList<DailyUsage> dailyUsage;
    qint64 totalTrafficBytes = 0;
    QList<ServerUsage> serverBreakdown;

    // A body that is not an object, or members of the wrong kind, throw ModelFormatError.
    static UsageStatsModel fromJson(const QCborValue &body, const QDateTime &now);
    QString totalTrafficLabel() const;
    QString dailyAverageLabel() const;
    // "1.0 GB" from 2^30 bytes up, else "0.0 MB".."1024.0 MB".
    static QString formatTraffic(double bytes);
    bool operator==(const UsageStatsModel &) const = default;
};

struct UsageStatsState {
    std::optional<UsageStatsModel> stats;
    std::optional<TrafficPrediction> prediction;
    // The period asked for last.
    StatsPeriod period = StatsPeriod::Week;
    // The period the held statistics are for (meaningful only with stats).
    StatsPeriod statsPeriod = StatsPeriod::Week;
    bool isLoading = false;
    std::optional<QString> error;
    bool operator==(const UsageStatsState &) const = default;
};

// The signed-in person's traffic for a period (by day, in total, by server) and a forecast of when
// the plan's traffic runs out. Kept for the run; fetches at creation and again, from the first
// period, when another person signs in (signing out empties it).
//
// The forecast reads the account at each fetch (not once), so an account loaded or changed later
// reaches it. The held figures keep their own period apart from the one asked for: a reply for a
// period that is no longer the one asked for is dropped, and a failed switch leaves the figures'
// period highlighted and says so (switchFailed).
//
// QML: the singleton `UsageStats`.
class UsageStatsNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(int highlightedPeriod READ highlightedPeriod NOTIFY changed)
    Q_PROPERTY(QVariantList days READ dayList NOTIFY changed)
    Q_PROPERTY(QVariantList servers READ serverList NOTIFY changed)
    Q_PROPERTY(QString totalTrafficLabel READ totalTrafficLabel NOTIFY changed)
    Q_PROPERTY(QString dailyAverageLabel READ dailyAverageLabel NOTIFY changed)
    Q_PROPERTY(bool hasPrediction READ hasPrediction NOTIFY changed)
    Q_PROPERTY(double predictionUsedPercent READ predictionUsedPercent NOTIFY changed)
    Q_PROPERTY(QString predictionDate READ predictionDate NOTIFY changed)

public:
    struct Deps {
        SignInClient &client;
        Clock &clock;
        // The account as it is now; none while it has not loaded.
        std::function<std::optional<AccountData>()> account;
    };

    explicit UsageStatsNotifier(Deps deps, QObject *parent = nullptr);
    ~UsageStatsNotifier() override;

    // Creates the notifier, which fetches as soon as it learns who is signed in.
    static std::unique_ptr<UsageStatsNotifier> provide(AppScope &scope);

    const UsageStatsState &state() const { return m_state; }

    static QString queryText(StatsPeriod period);

    // Never throws. Without a period it fetches the period asked for last.
    QCoro::Task<> fetchStats(std::optional<StatsPeriod> period = std::nullopt);
    // Fetches the period unless it is already the one asked for.
    void setPeriod(StatsPeriod period);

    // Whose figures these are: an opaque key of the signed-in person, none while nobody is. A
    // change of person empties the state and, with someone signed in, fetches theirs; a request
    // still running for the previous person changes nothing when it ends.
    void ownerChanged(const std::optional<QString> &owner);

    Q_INVOKABLE void refresh();
    // 0 week, 1 month, 2 three months.
    Q_INVOKABLE void choosePeriod(int period);

    bool isLoading() const { return m_state.isLoading; }
    bool hasStats() const { return m_state.stats.has_value(); }
    bool hasError() const { return m_state.error.has_value(); }
    QString errorText() const { return m_state.error.value_or(QString()); }
    // The period asked for while a fetch runs, else the period of the figures shown.
    int highlightedPeriod() const;
    QVariantList dayList() const;
    QVariantList serverList() const;
    QString totalTrafficLabel() const;
    QString dailyAverageLabel() const;
    bool hasPrediction() const { return m_state.prediction.has_value(); }
    double predictionUsedPercent() const { return m_state.prediction ? m_state.prediction->usedPercent : 0; }
    QString predictionDate() const;

    // The forecast for an account, or none (no account, or no traffic limit).
    static std::optional<TrafficPrediction> forecast(const std::optional<AccountData> &account,
                                                     const QDateTime &now);

signals:
    void changed();
    // A switch to another period failed while figures of an earlier period are shown.
    void switchFailed(const QString &message);

private:
    void setState(const UsageStatsState &next);

    SignInClient &m_client;
    Clock &m_clock;
    std::function<std::optional<AccountData>()> m_account;
    UsageStatsState m_state;
    quint64 m_request = 0;
    std::optional<QString> m_owner;
};
