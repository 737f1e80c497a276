#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AppScope;
class QWindow;

// What the root starts once its first frame is on screen: the lifecycle watch behind the app
// lock, the window's close routed to the one quit path, the tray, then the notification glue.
// The parts are handed in as steps so the order can be checked.
class SystemIntegration : public QObject {
    Q_OBJECT
public:
    struct Steps {
        // Each is given the main window.
        std::function<void(QWindow *)> watchLifecycle;
        std::function<void(QWindow *)> startTray;
        std::function<void()> startNotifications;
        // The one quit path; the window's close goes here.
        std::function<void()> quit;
    };

    explicit SystemIntegration(Steps steps, QObject *parent = nullptr);
    ~SystemIntegration() override;

    static std::unique_ptr<SystemIntegration> provide(AppScope &scope);

    // Runs once; later calls do nothing.
    Q_INVOKABLE void start(QObject *window);
    bool isStarted() const { return m_started; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Steps m_steps;
    QPointer<QWindow> m_window;
    bool m_started = false;
};
