#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>

class AppScope;

// The app's lifecycle as the main window shows it. The desktop reports little more than active
// and inactive, so the states are read from the window itself:
//
//   window hidden or minimised (also hidden to the tray)  -> hidden
//   window shown and active                               -> resumed
//   window shown, not active (any loss of focus)          -> inactive
//
// Only changes are reported.
class LifecycleMonitor : public QObject {
    Q_OBJECT
public:
    enum class State { Resumed, Inactive, Hidden, Paused, Detached };
    Q_ENUM(State)

    explicit LifecycleMonitor(QObject *parent = nullptr);
    static std::unique_ptr<LifecycleMonitor> provide(AppScope &) {
        return std::make_unique<LifecycleMonitor>();
    }

    // Follows `window` from now on (one window at a time).
    void watch(QWindow *window);
    State state() const { return m_state; }

    static State stateFor(QWindow::Visibility visibility, bool active);

signals:
    void stateChanged(LifecycleMonitor::State state);

private:
    void refresh();

    QPointer<QWindow> m_window;
    State m_state = State::Resumed;
};
