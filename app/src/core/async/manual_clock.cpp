/*
 * Keeps scheduled callbacks in a list and runs them by moving a virtual time forward. schedule()
 * adds an entry and returns a handle that can only mark it inactive; advance() and advanceToNext()
 * pick the earliest active entry and fire it, and inactive ones are swept out after a callback.
 */
#include "core/async/manual_clock.h"

struct ManualClock::Entry {
    ms due;
    ms interval;
    bool repeat;
    bool active = true;
    quint64 sequence;
    std::function<void()> fn;
};

class ManualClock::Handle : public ClockTimer {
public:
    explicit Handle(std::weak_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    ~Handle() override { cancel(); }
    void cancel() override {
        if (auto e = m_entry.lock())
            e->active = false;
    }
    bool isActive() const override {
        auto e = m_entry.lock();
        return e && e->active;
    }

private:
    // Weak, so a handle that outlives the clock or its entry does nothing on cancel.
    std::weak_ptr<Entry> m_entry;
};

ManualClock::ManualClock(QDateTime wallStart) : m_wallStart(std::move(wallStart)) {}
ManualClock::~ManualClock() = default;

std::unique_ptr<ClockTimer> ManualClock::schedule(ms delay, std::function<void()> fn, bool repeat) {
    delay = std::max(delay, ms(0));
    auto entry =
        std::make_shared<Entry>(Entry{m_now + delay, delay, repeat, true, m_sequence++, std::move(fn)});
    m_entries.push_back(entry);
    return std::make_unique<Handle>(entry);
}

std::shared_ptr<ManualClock::Entry> ManualClock::nextDue() const {
    std::shared_ptr<Entry> best;
    for (const auto &e : m_entries) {
        if (!e->active)
            continue;
        // Equal due times run in the order of scheduling.
        if (!best || e->due < best->due || (e->due == best->due && e->sequence < best->sequence))
            best = e;
    }
    return best;
}

void ManualClock::fire(const std::shared_ptr<Entry> &entry) {
    m_now = std::max(m_now, entry->due);
    if (entry->repeat) {
        // At least 1 ms, or a repeating entry with interval 0 would stay due and advance() would
        // never end.
        entry->due += std::max(entry->interval, ms(1));
        entry->sequence = m_sequence++;
    } else {
        entry->active = false;
    }
    auto fn = entry->fn; // the callback may cancel or drop its own handle
    fn();
    m_entries.remove_if([](const auto &e) { return !e->active; });
}

void ManualClock::advance(ms by) {
    // With a 10 ms repeat, advance(25) from 0 fires at 10 and 20, then stops at 25 with the next
    // due at 30.
    const ms target = m_now + by;
    while (auto e = nextDue()) {
        if (e->due > target)
            break;
        fire(e);
    }
    m_now = target;
}

bool ManualClock::advanceToNext() {
    auto e = nextDue();
    if (!e)
        return false;
    fire(e);
    return true;
}

int ManualClock::pendingCount() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto &e) { return e->active; }));
}
