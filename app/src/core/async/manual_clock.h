#pragma once

#include "core/async/clock.h"

#include <list>

// Virtual time for tests: nothing happens until advance() moves the clock; due callbacks then run
// in time order, synchronously, each seeing now() equal to its due time.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime wallStart = QDateTime(QDate(2026, 1, 15), QTime(12, 0)));
    ~ManualClock() override;

    ms now() const override { return m_now; }
    QDateTime wallNow() const override { return m_wallStart.addMSecs(m_now.count()); }
    std::unique_ptr<ClockTimer> schedule(ms delay, std::function<void()> fn, bool repeat = false) override;

    void advance(ms by);
    // Jumps to the next due callback and runs it; false when nothing is scheduled.
    bool advanceToNext();
    int pendingCount() const;

private:
    struct Entry;
    class Handle;
    std::shared_ptr<Entry> nextDue() const;
    void fire(const std::shared_ptr<Entry> &entry);

    ms m_now{0};
    QDateTime m_wallStart;
    quint64 m_sequence = 0;
    std::list<std::shared_ptr<Entry>> m_entries;
};
