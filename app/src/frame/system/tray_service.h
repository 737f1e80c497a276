#pragma once

#include "features/connection/connection_status.h"

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppScope;
class QAction;
class QMenu;
class QSystemTrayIcon;

// What the tray reads and drives; the root hands it over at init().
struct TrayRef {
    std::function<ConnectionStatus()> connection;
    // Calls back on every later change of the status; the tray disconnects it at dispose().
    std::function<QMetaObject::Connection(std::function<void()>)> subscribeConnection;
    std::function<QCoro::Task<>(ServerModel, VpnProtocol)> connect;
    std::function<QCoro::Task<>()> autoConnect;
    // A disconnect by the person.
    std::function<QCoro::Task<>()> disconnect;
    // Shows the main window, restored when minimised, and gives it the keyboard focus.
    std::function<void()> showWindow;
    // The app's one way out (the same as closing the window).
    std::function<void()> quit;
};

// The icon in the system tray; its tooltip and menu follow the connection (TrayMenu). Where the
// desktop has no tray the icon is never made and the window stays the way in; the menu is still
// kept up to date. init() runs once until dispose(); after dispose() the actions do nothing.
class TrayService : public QObject {
    Q_OBJECT
public:
    static inline const QString kIconPath = QStringLiteral(":/Qorvane/App/assets/images/tray_icon.png");

    explicit TrayService(std::function<bool()> trayAvailable, QObject *parent = nullptr);
    ~TrayService() override;

    static std::unique_ptr<TrayService> provide(AppScope &scope);

    void init(TrayRef ref);
    void dispose();

    bool isInitialized() const { return m_ref.has_value(); }
    QSystemTrayIcon *icon() const { return m_icon.get(); }
    QMenu *menu() const { return m_menu.get(); }
    QString tooltip() const { return m_tooltip; }

    void toggleConnection();
    void showApp();
    void quit();

private:
    void rebuildMenu(const ConnectionStatus &status);
    void updateTooltip(const ConnectionStatus &status);

    std::function<bool()> m_trayAvailable;
    std::optional<TrayRef> m_ref;
    std::unique_ptr<QMenu> m_menu;
    QList<QAction *> m_actions;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QString m_tooltip;
    QMetaObject::Connection m_subscription;
};
