/*
 * Turns a fixed table into live objects and publishes each one to QML as a singleton. registerAll
 * walks the table, builds the concrete class for the two rows that have behaviour and a plain
 * NativePlugin for the others, and passes each to add, which stores and registers it. The registry
 * is the QObject parent of them all, so they are destroyed with it. The list that add fills is
 * what names and plugin read, so both find nothing before registerAll has run.
 */
#include "plugin_registry.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqml.h>

namespace {
const char *const kPlatformUri = "Qorvane.Platform";

struct Kind {
    const char *className;
    const char *kind;
    bool inert;
};

// Table order is registration order.
const Kind kKinds[] = {
    {"ConnectivityPlugin", "network connectivity", false},
    {"DeviceInfoPlugin", "device information", true},
    {"PushCorePlugin", "push-messaging core", true},
    {"PushMessagingPlugin", "push messaging", true},
    {"LocalNotificationsPlugin", "local notifications", false},
    {"SecureStoragePlugin", "secure key store", false},
    {"GoogleSignInPlugin", "Google sign-in", false},
    {"BiometricAuthPlugin", "biometric authentication", false},
    {"CodeScannerPlugin", "camera code scanner", true},
    {"PackageInfoPlugin", "application package information", false},
    {"ScreenInfoPlugin", "screen information", true},
    {"SharePlugin", "share sheet", false},
    {"PreferencesPlugin", "preference store", false},
    {"SqlitePlugin", "SQLite database", true},
    {"TrayPlugin", "system-tray icon and menu", false},
    {"UrlLauncherPlugin", "opening external links and e-mail", false},
    {"WebViewPlugin", "web view", true},
    {"WindowControlPlugin", "window control", false},
};
} // namespace

NativePlugin::NativePlugin(QString className, QString kind, bool inert, QObject *parent)
    : QObject(parent), m_kind(std::move(kind)), m_inert(inert) {
    // The class name lives in objectName, which className() reads back; changing objectName later
    // would break lookup by name.
    setObjectName(className);
}

PackageInfoPlugin::PackageInfoPlugin(QObject *parent)
    : NativePlugin(QStringLiteral("PackageInfoPlugin"), QStringLiteral("application package information"),
                   false, parent) {}

QString PackageInfoPlugin::version() const {
    return QCoreApplication::applicationVersion();
}

WindowControlPlugin::WindowControlPlugin(QQuickView &window, QObject *parent)
    : NativePlugin(QStringLiteral("WindowControlPlugin"), QStringLiteral("window control"), false, parent),
      m_window(window) {}

void WindowControlPlugin::show() {
    // A minimized window needs showNormal to leave that state.
    if (m_window.windowState() & Qt::WindowMinimized)
        m_window.showNormal();
    else
        m_window.show();
}

void WindowControlPlugin::focus() {
    // Runs first so that raise and requestActivate act on a window that is visible and no longer
    // minimized.
    show();
    m_window.raise();
    m_window.requestActivate();
}

void WindowControlPlugin::setTitle(const QString &title) {
    m_window.setTitle(title);
}

void WindowControlPlugin::resize(int width, int height) {
    m_window.resize(width, height);
}

PluginRegistry::PluginRegistry(QQuickView &window, QObject *parent) : QObject(parent), m_window(window) {}

void PluginRegistry::registerAll(QQmlEngine &engine) {
    engine.setProperty("qorvanePluginRegistry", QVariant::fromValue<QObject *>(this));
    for (const Kind &kind : kKinds) {
        const QString name = QString::fromLatin1(kind.className);
        NativePlugin *plugin = nullptr;
        // These strings must match the table's rows exactly: a renamed row would fall through to a
        // plain NativePlugin without its methods. The kind and inert columns of these two rows are
        // not read, as their constructors carry their own.
        if (name == QLatin1String("PackageInfoPlugin"))
            plugin = new PackageInfoPlugin(this);
        else if (name == QLatin1String("WindowControlPlugin"))
            plugin = new WindowControlPlugin(m_window, this);
        else
            plugin = new NativePlugin(name, QString::fromLatin1(kind.kind), kind.inert, this);
        add(plugin);
    }
}

void PluginRegistry::add(NativePlugin *plugin) {
    m_plugins.append(plugin);
    // The registry owns the plug-in, so the JavaScript engine must not garbage-collect it.
    QJSEngine::setObjectOwnership(plugin, QJSEngine::CppOwnership);
    const QByteArray name = plugin->className().toLatin1();
    // The registration keeps the type name pointer: give it storage that lives for the process.
    static QList<QByteArray> names;
    // Growing the list moves the QByteArray handles but not their heap buffers, so pointers handed
    // out earlier stay valid.
    names.append(name);
    qmlRegisterSingletonInstance(kPlatformUri, 1, 0, names.last().constData(), plugin);
}

QStringList PluginRegistry::names() const {
    QStringList list;
    for (const NativePlugin *plugin : m_plugins)
        list.append(plugin->className());
    return list;
}

// Linear, case-sensitive search; an unknown name gives nullptr.
NativePlugin *PluginRegistry::plugin(const QString &className) const {
    for (NativePlugin *p : m_plugins)
        if (p->className() == className)
            return p;
    return nullptr;
}
