/*
 * Runs a one-at-a-time message display on a single timer slot, which times either the message
 * shown or the gap after it. A new message goes to the back of the queue and shows at once only
 * when the display is idle, meaning no current message and no timer. When a message ends, it is
 * cleared and the gap is scheduled if others wait; the end of the gap brings up the front one.
 * Holding a message drops its timer and keeps the time left, so m_current can be set while m_timer
 * is empty.
 */
#include "shared/services/snackbar_queue.h"

#include "core/scope/app_scope.h"

SnackbarQueue::SnackbarQueue(Clock &clock, Timings timings) : m_clock(clock), m_timings(timings) {}

SnackbarQueue::~SnackbarQueue() = default;

std::unique_ptr<SnackbarQueue> SnackbarQueue::provide(AppScope &scope) {
    return std::make_unique<SnackbarQueue>(scope.clock());
}

int SnackbarQueue::show(Snackbar message) {
    // Serials start at 1, so the 0 that serial() gives while nothing shows never equals the first
    // ones handed out.
    const int serial = m_nextSerial++;
    m_queue.emplace_back(serial, std::move(message));
    // Nothing shown and no gap running: this one shows at once.
    if (!m_current && !m_timer)
        showNext();
    else
        emit currentChanged();
    return serial;
}

int SnackbarQueue::show(const QString &text, const QJSValue &options) {
    Snackbar message;
    message.text = text;
    if (options.isObject()) {
        // A duration that is not a number leaves the 4000 ms default; a negative one becomes 0.
        if (const QJSValue duration = options.property(QStringLiteral("duration")); duration.isNumber())
            message.duration = std::chrono::milliseconds(qMax(0, duration.toInt()));
        if (const QJSValue action = options.property(QStringLiteral("action")); action.isString())
            message.actionText = action.toString();
        if (QJSValue onAction = options.property(QStringLiteral("onAction")); onAction.isCallable())
            message.onAction = [onAction]() mutable { onAction.call(); };
        if (const QJSValue background = options.property(QStringLiteral("background"));
            !background.isUndefined())
            message.background = background.toVariant().value<QColor>();
        if (const QJSValue icon = options.property(QStringLiteral("icon")); icon.isString())
            message.icon = icon.toString();
    }
    return show(std::move(message));
}

void SnackbarQueue::showNext() {
    m_timer.reset();
    m_heldLeft.reset();
    if (m_queue.empty()) {
        m_current.reset();
        emit currentChanged();
        return;
    }
    auto [serial, message] = std::move(m_queue.front());
    m_queue.pop_front();
    m_currentSerial = serial;
    m_current = std::move(message);
    startTimer(m_current->duration);
    emit currentChanged();
}

void SnackbarQueue::startTimer(std::chrono::milliseconds left) {
    // The deadline is stored beside the timer because hold() works out the time left from it.
    m_deadline = m_clock.now() + left;
    m_timer = m_clock.schedule(left, [this] { finishCurrent(); });
}

void SnackbarQueue::finishCurrent() {
    m_current.reset();
    m_heldLeft.reset();
    if (m_queue.empty()) {
        m_timer.reset();
    } else {
        // The gap takes over the slot that held the message's own timer, so while it runs show()
        // sees a timer and only queues.
        m_timer = m_clock.schedule(m_timings.gap, [this] { showNext(); });
    }
    emit currentChanged();
}

void SnackbarQueue::clear() {
    m_queue.clear();
    m_timer.reset();
    m_heldLeft.reset();
    // Must be read before the reset below, which would make it false every time.
    const bool wasShowing = m_current.has_value();
    m_current.reset();
    if (wasShowing)
        emit currentChanged();
}

void SnackbarQueue::dismiss() {
    if (m_current)
        finishCurrent();
}

void SnackbarQueue::triggerAction() {
    if (!m_current || m_current->actionText.isEmpty())
        return;
    // Serial and action are copied out first because finishCurrent() empties m_current, which owns
    // the action.
    const int serial = m_currentSerial;
    std::function<void()> action = m_current->onAction;
    finishCurrent();
    emit actionTriggered(serial);
    // The action runs last, with the bar already closed: a message it shows appears at once if
    // nothing was waiting, otherwise it joins the back of the queue.
    if (action)
        action();
}

void SnackbarQueue::hold(bool held) {
    if (!m_current)
        return;
    if (held && !m_heldLeft) {
        // A 4000 ms message held after 1500 ms keeps 2500 ms, and release starts a new timer for
        // those. A repeated hold(true) is ignored, so the first remainder stands.
        m_heldLeft = qMax(Clock::ms(0), m_deadline - m_clock.now());
        m_timer.reset();
    } else if (!held && m_heldLeft) {
        const Clock::ms left = *m_heldLeft;
        m_heldLeft.reset();
        startTimer(left);
    }
}
