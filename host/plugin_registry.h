#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QQmlEngine;
class QQuickView;

// The host's native plug-ins: one object per platform-service kind, registered under its class
// name in a fixed order before any QML is loaded (as QML singletons of "Qorvane.Platform", and the
// registry itself as the engine's "qorvanePluginRegistry" property). Only two do anything:
// PackageInfoPlugin (the version) and WindowControlPlugin (show, focus, title, size of the main
// window); the others are named markers. Nothing in the App looks any of them up: the App's own
// platform services (app/src/platform, app/src/shared/services) talk to the desktop themselves.
// The kinds marked inert have no counterpart in the App at all.
//
//  #  class name                 kind
//  1  ConnectivityPlugin         network connectivity and its changes
//  2  DeviceInfoPlugin           device information                  (inert)
//  3  PushCorePlugin             push-messaging core                 (inert)
//  4  PushMessagingPlugin        push messaging                      (inert)
//  5  LocalNotificationsPlugin   local notifications
//  6  SecureStoragePlugin        secure key store (keychain)
//  7  GoogleSignInPlugin         Google sign-in
//  8  BiometricAuthPlugin        biometric authentication
//  9  CodeScannerPlugin          camera code scanner                 (inert)
// 10  PackageInfoPlugin          application package information
// 11  ScreenInfoPlugin           screen information                  (inert)
// 12  SharePlugin                share sheet
// 13  PreferencesPlugin          preference store
// 14  SqlitePlugin               SQLite database                     (inert)
// 15  TrayPlugin                 system-tray icon and menu
// 16  UrlLauncherPlugin          opening external links and e-mail
// 17  WebViewPlugin              web view                            (inert)
// 18  WindowControlPlugin        window control
class NativePlugin : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool inert READ inert CONSTANT)
public:
    NativePlugin(QString className, QString kind, bool inert, QObject *parent = nullptr);

    QString className() const { return objectName(); }
    QString kind() const { return m_kind; }
    bool inert() const { return m_inert; }

private:
    QString m_kind;
    bool m_inert;
};

// Package information: the version the App shows and sends.
class PackageInfoPlugin : public NativePlugin {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    explicit PackageInfoPlugin(QObject *parent = nullptr);
    QString version() const;
};

// Window control over the main window: show, focus, title, size.
class WindowControlPlugin : public NativePlugin {
    Q_OBJECT
public:
    explicit WindowControlPlugin(QQuickView &window, QObject *parent = nullptr);
    Q_INVOKABLE void show();
    Q_INVOKABLE void focus();
    Q_INVOKABLE void setTitle(const QString &title);
    Q_INVOKABLE void resize(int width, int height);

private:
    QQuickView &m_window;
};

class PluginRegistry : public QObject {
    Q_OBJECT
public:
    explicit PluginRegistry(QQuickView &window, QObject *parent = nullptr);

    // Builds the eighteen plug-ins in table order and registers each with the engine.
    void registerAll(QQmlEngine &engine);
    QStringList names() const;
    NativePlugin *plugin(const QString &className) const;

private:
    void add(NativePlugin *plugin);

    QQuickView &m_window;
    QList<NativePlugin *> m_plugins;
};
