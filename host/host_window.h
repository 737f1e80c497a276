#pragma once

#include "plugin_registry.h"

#include <QQuickView>
#include <QRect>
#include <QSize>
#include <QString>

// The main window's fixed settings. There is no window-state restoring on Linux: the window
// always starts at this frame (fitted into the screen, see fitFrame), whatever size the App's root
// item would prefer.
struct HostWindowConfig {
    QRect geometry{100, 100, 1100, 720};
    QSize minimumSize{380, 600};
    QString title{QStringLiteral("Qorvane")};
};

// `frame` moved, and shrunk where it must (never below `minimum`), so that it lies inside the
// screen's `available` area: a start frame taller than a small screen would put the window's
// bottom out of reach. An empty `available` (no screen known) leaves the frame as it is.
QRect fitFrame(const QRect &frame, const QSize &minimum, const QRect &available);

// The main window: a QQuickView whose root item follows the window (never the reverse), the
// native plug-ins registered before any QML, then the App's root type loaded by URI.
class HostWindow {
public:
    explicit HostWindow(HostWindowConfig config = {});

    // Registers the plug-ins, then loads "import Qorvane.App; QorvaneApp {}" from `importDir`.
    bool load(const QString &importDir, QString *error = nullptr);

    QQuickView &view() { return m_view; }
    PluginRegistry &registry() { return m_registry; }
    const HostWindowConfig &config() const { return m_config; }

private:
    HostWindowConfig m_config;
    QQuickView m_view;
    PluginRegistry m_registry;
};
