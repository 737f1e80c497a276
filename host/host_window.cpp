/*
 * The constructor fits the configured frame into the primary screen and applies it to the view. A
 * later load call creates the QML root and hands it to that view. Both steps share
 * m_config.geometry, which holds the fitted frame from construction on, so load can put it back.
 */
#include "host_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

#include <algorithm>

QRect fitFrame(const QRect &frame, const QSize &minimum, const QRect &available) {
    if (available.isEmpty())
        return frame;
    // The minimum is applied last and wins over the screen. A 1100x720 frame at (100, 100) with
    // minimum 380x600 on a 1024x600 screen at the origin becomes 1024x600 at (0, 0).
    const int width = std::max(std::min(frame.width(), available.width()), minimum.width());
    const int height = std::max(std::min(frame.height(), available.height()), minimum.height());
    // Where the window cannot fit, its top-left corner stays on the screen.
    const int x = std::max(std::min(frame.x(), available.right() + 1 - width), available.left());
    const int y = std::max(std::min(frame.y(), available.bottom() + 1 - height), available.top());
    return QRect(x, y, width, height);
}

HostWindow::HostWindow(HostWindowConfig config) : m_config(std::move(config)), m_registry(m_view) {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_config.geometry = fitFrame(m_config.geometry, m_config.minimumSize, screen->availableGeometry());
    m_view.setTitle(m_config.title);
    m_view.setResizeMode(QQuickView::SizeRootObjectToView);
    m_view.setMinimumSize(m_config.minimumSize);
    m_view.setGeometry(m_config.geometry);
}

bool HostWindow::load(const QString &importDir, QString *error) {
    QQmlEngine &engine = *m_view.engine();
    // Plug-ins and import path must be in place before the component below compiles, since its
    // import is resolved then.
    m_registry.registerAll(engine);
    engine.addImportPath(importDir);
    QObject::connect(&engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit);

    QQmlComponent component(&engine);
    component.setData("import Qorvane.App\nQorvaneApp {}\n", QUrl());
    QObject *root = component.create();
    if (!root) {
        if (error)
            *error = component.errorString();
        return false;
    }
    m_view.setContent(QUrl(), &component, root);
    // Loading the content must not move or resize the window.
    m_view.setGeometry(m_config.geometry);
    return true;
}
