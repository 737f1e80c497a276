#pragma once

#include "core/async/clock.h"

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class AppScope;
class QQmlEngine;
class QJSEngine;

// One message for the snackbar:
//   Snackbar(text).lasting(3s).withAction(tr("retry"), [this] { … }).withBackground(QColor(0xFF00E676))
struct Snackbar {
    QString text;
    QString actionText;             // empty: no action
    std::function<void()> onAction; // run after the bar closed because its action was pressed
    std::chrono::milliseconds duration{4000};
    QColor background; // invalid: the theme's snack-bar colour
    QString icon;      // Material icon name drawn before the text; empty: none

    explicit Snackbar(QString message = {}) : text(std::move(message)) {}
    Snackbar &&lasting(std::chrono::milliseconds time) && {
        duration = time;
        return std::move(*this);
    }
    Snackbar &&withAction(QString label, std::function<void()> action) && {
        actionText = std::move(label);
        onAction = std::move(action);
        return std::move(*this);
    }
    Snackbar &&withBackground(QColor colour) && {
        background = colour;
        return std::move(*this);
    }
    Snackbar &&withIcon(QString name) && {
        icon = std::move(name);
        return std::move(*this);
    }
};

struct SnackbarTimings {
    std::chrono::milliseconds gap{250}; // between one message leaving and the next showing
};

// The one snackbar of the window: messages show one at a time, in the order they were asked
// for, each for its own duration, with a short gap between two so that each is seen (and
// announced) on its own. SnackbarHost (shared/widgets) draws the current one with QorSnackBar.
//
// QML:  SnackbarQueue.show(Strings.tr("profileUpdated"))
//       SnackbarQueue.show(text, { duration: 2000, background: "#00E676", icon: "check_circle",
//                                  action: Strings.tr("retry"), onAction: function() { … } })
//       SnackbarQueue.clear()      // removes the one shown and every queued one
// C++:  scope.get<SnackbarQueue>().show(Snackbar(text).lasting(3s));
//
// While the pointer rests on the bar or its action has keyboard focus, the host holds the
// message (hold(true)) so that nobody loses it while reaching for it.
class SnackbarQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(int serial READ serial NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QString actionText READ actionText NOTIFY currentChanged)
    Q_PROPERTY(QColor background READ background NOTIFY currentChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY currentChanged)

public:
    using Timings = SnackbarTimings;

    explicit SnackbarQueue(Clock &clock, Timings timings = {});
    ~SnackbarQueue() override;

    static std::unique_ptr<SnackbarQueue> provide(AppScope &scope);

    // Queues a message; answers its serial number (the `serial` it will have while shown).
    int show(Snackbar message);
    // options: duration (ms), action (text), onAction (function), background (colour), icon (name).
    Q_INVOKABLE int show(const QString &text, const QJSValue &options = QJSValue());
    // Removes the message shown and every queued one.
    Q_INVOKABLE void clear();
    // Closes the message shown now; the next one follows after the gap.
    Q_INVOKABLE void dismiss();
    // The action of the message shown was pressed: close it, then run its action.
    Q_INVOKABLE void triggerAction();
    // Stops (true) or resumes (false) the time of the message shown.
    Q_INVOKABLE void hold(bool held);

    bool showing() const { return m_current.has_value(); }
    int serial() const { return m_current ? m_currentSerial : 0; }
    QString text() const { return m_current ? m_current->text : QString(); }
    QString actionText() const { return m_current ? m_current->actionText : QString(); }
    QColor background() const { return m_current ? m_current->background : QColor(); }
    QString icon() const { return m_current ? m_current->icon : QString(); }
    int pending() const { return int(m_queue.size()); }

signals:
    void currentChanged();
    void actionTriggered(int serial);

private:
    void showNext();
    void finishCurrent();
    void startTimer(std::chrono::milliseconds left);

    Clock &m_clock;
    Timings m_timings;
    std::deque<std::pair<int, Snackbar>> m_queue;
    std::optional<Snackbar> m_current;
    int m_currentSerial = 0;
    int m_nextSerial = 1;
    std::unique_ptr<ClockTimer> m_timer; // the message's time, or the gap after it
    Clock::ms m_deadline{0};
    std::optional<Clock::ms> m_heldLeft; // time left while held
};
