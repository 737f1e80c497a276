/*
 * Keeps the rating prompt's conditions in the preference store: a connection count, the
 * first-launch date and an already-asked flag. Callers count first, then test, then mark.
 */
#include "features/home/providers/rating_prompt.h"

#include "data/services/preference_store.h"
#include "data/services/prefs.h"

QCoro::Task<bool> RatingPrompt::incrementConnectionCount(PreferenceStore &prefs) {
    const qint64 count = prefs.get(Prefs::successfulConnections);
    auto write = prefs.set(Prefs::successfulConnections, count + 1);
    co_return co_await std::move(write);
}

bool RatingPrompt::shouldShow(const PreferenceStore &prefs, const QDateTime &now) {
    if (prefs.get(Prefs::ratingPrompted))
        return false;
    if (prefs.get(Prefs::successfulConnections) < kMinConnections)
        return false;
    const std::optional<QString> stored = prefs.get(Prefs::firstLaunchDate);
    if (!stored)
        return false;
    // Unreadable text gives an invalid date, which means no prompt.
    const QDateTime first = QDateTime::fromString(*stored, Qt::ISODateWithMs);
    if (!first.isValid())
        return false;
    // Whole 24-hour periods, so a daylight-saving change neither adds nor takes away a day.
    const qint64 elapsedMs = first.msecsTo(now);
    // Seven days are 604,800,000 ms, so 6 days 23 hours (601,200,000 ms) is too early. A clock set
    // before the first launch gives a negative span and also fails.
    return elapsedMs >= std::chrono::duration_cast<std::chrono::milliseconds>(kMinAge).count();
}

QCoro::Task<bool> RatingPrompt::markAsShown(PreferenceStore &prefs) {
    auto write = prefs.set(Prefs::ratingPrompted, true);
    co_return co_await std::move(write);
}
