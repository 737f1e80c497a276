#include "frame/system/system_integration.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

SystemIntegration::SystemIntegration(Steps steps, QObject *parent)
    : QObject(parent), m_steps(std::move(steps)) {}

SystemIntegration::~SystemIntegration() {
    if (m_window)
        m_window->removeEventFilter(this);
}

void SystemIntegration::start(QObject *window) {
    if (m_started)
        return;
    m_started = true;
    m_window = qobject_cast<QWindow *>(window);
    if (m_window) {
        m_steps.watchLifecycle(m_window);
        // Closing the window takes the same way out as the tray's "Salir"; the event loop ends
        // only there, after the disconnect.
        m_window->installEventFilter(this);
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    m_steps.startTray(m_window);
    m_steps.startNotifications();
}

bool SystemIntegration::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Close) {
        event->ignore();
        m_steps.quit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
