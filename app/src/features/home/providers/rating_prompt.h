#pragma once

#include <QDateTime>

#include <QCoroTask>

#include <chrono>

class PreferenceStore;

// The one-time star rating asked for after enough successful connections over at least a week.
// "first_launch_date" is written at start-up; the home screen counts connections here and, when
// shouldShow() says so, marks the prompt as shown before it opens the sheet (so a sheet closed in
// any way, or a program ended while it is open, still counts as asked).
class RatingPrompt {
public:
    static constexpr qint64 kMinConnections = 5;
    static constexpr std::chrono::hours kMinAge{7 * 24};

    // Adds one to "successful_connections" (absent = 0); true when saved.
    static QCoro::Task<bool> incrementConnectionCount(PreferenceStore &prefs);
    // Not asked yet, at least kMinConnections, and at least seven whole 24-hour periods since a
    // readable first-launch date; `now` is the local wall time.
    static bool shouldShow(const PreferenceStore &prefs, const QDateTime &now);
    static QCoro::Task<bool> markAsShown(PreferenceStore &prefs);

    RatingPrompt() = delete;
};
