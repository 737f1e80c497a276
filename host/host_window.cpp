#include "host_window.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

HostWindow::HostWindow(HostWindowConfig config) : m_config(std::move(config)), m_registry(m_view) {
    m_view.setTitle(m_config.title);
    m_view.setResizeMode(QQuickView::SizeRootObjectToView);
    m_view.setMinimumSize(m_config.minimumSize);
    m_view.setGeometry(m_config.geometry);
}

bool HostWindow::load(const QString &importDir, QString *error) {
    QQmlEngine &engine = *m_view.engine();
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
