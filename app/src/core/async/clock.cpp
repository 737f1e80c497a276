/*
 * Gives the real time and runs callbacks on Qt's event loop, where each scheduled callback belongs
 * to a QtClockTimer handle that stops its QTimer when cancelled or destroyed.
 */
#include "core/async/clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace {

class QtClockTimer : public ClockTimer {
public:
    QtClockTimer(std::chrono::milliseconds delay, std::function<void()> fn, bool repeat)
        : m_timer(new QTimer) {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setSingleShot(!repeat);
        m_timer->setInterval(delay);
        // The timer is its own context, so the callback goes when the timer is deleted.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(fn));
        m_timer->start();
    }
    // deleteLater: the handle may be dropped from inside the timer's own callback.
    ~QtClockTimer() override {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }
    void cancel() override {
        if (m_timer)
            m_timer->stop();
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    QPointer<QTimer> m_timer;
};

} // namespace

Clock::ms SystemClock::now() const {
    // Started by the first call and shared by all SystemClock objects, so their now() values can
    // be compared; the first reading is about 0.
    static QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return ms(origin.elapsed());
}

QDateTime SystemClock::wallNow() const {
    return QDateTime::currentDateTime();
}

std::unique_ptr<ClockTimer> SystemClock::schedule(ms delay, std::function<void()> fn, bool repeat) {
    // A negative delay counts as 0: a deadline 5 ms past fires on the next pass of the event loop.
    return std::make_unique<QtClockTimer>(std::max(delay, ms(0)), std::move(fn), repeat);
}
