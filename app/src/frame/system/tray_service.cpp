/*
 * Shows the connection status in the system tray and turns menu clicks into calls on the TrayRef
 * callbacks. init() stores the ref, builds the menu once, adds the icon where a tray exists, and
 * subscribes; each later change re-reads the status and rewrites the existing actions and the
 * tooltip. m_ref doubles as the running flag: it is empty before init() and after dispose(), and
 * the click handlers check it.
 */
#include "frame/system/tray_service.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "frame/system/tray_menu.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {
const QString kTag = QStringLiteral("TRAY");
} // namespace

TrayService::TrayService(std::function<bool()> trayAvailable, QObject *parent)
    : QObject(parent), m_trayAvailable(std::move(trayAvailable)) {}

TrayService::~TrayService() {
    dispose();
}

std::unique_ptr<TrayService> TrayService::provide(AppScope &) {
    return std::make_unique<TrayService>([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
}

void TrayService::init(TrayRef ref) {
    if (m_ref)
        return;
    m_ref = std::move(ref);
    const ConnectionStatus status = m_ref->connection();
    m_tooltip = TrayMenu::tooltip(ConnectionStatus{});

    m_menu = std::make_unique<QMenu>();
    for (const TrayMenuItem &item : TrayMenu::build(status)) {
        // The menu owns the action; m_actions only borrows the pointer.
        QAction *action = m_menu->addAction(item.text);
        action->setSeparator(item.role == TrayMenuItem::Role::Separator);
        switch (item.role) {
        case TrayMenuItem::Role::Toggle:
            connect(action, &QAction::triggered, this, &TrayService::toggleConnection);
            break;
        case TrayMenuItem::Role::ChangeServer:
        case TrayMenuItem::Role::Open:
            connect(action, &QAction::triggered, this, &TrayService::showApp);
            break;
        case TrayMenuItem::Role::Quit:
            connect(action, &QAction::triggered, this, &TrayService::quit);
            break;
        case TrayMenuItem::Role::Status:
        case TrayMenuItem::Role::Separator:
            break;
        }
        // Separators are stored too, so index i here is index i in TrayMenu::build().
        m_actions << action;
    }
    // The loop set only texts and roles; this applies the enabled flags, so a start while
    // connecting has the toggle greyed out.
    rebuildMenu(status);

    if (m_trayAvailable()) {
        // The image first: a tray icon shown without one is refused.
        m_icon = std::make_unique<QSystemTrayIcon>(QIcon(kIconPath));
        m_icon->setToolTip(m_tooltip);
        m_icon->setContextMenu(m_menu.get());
        // A click opens the same menu as a right-click.
        connect(m_icon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger && m_menu)
                        m_menu->popup(QCursor::pos());
                });
        m_icon->show();
    } else {
        DebugLog::instance().log(kTag, QStringLiteral("Sin bandeja del sistema: solo la ventana"));
    }

    QPointer<TrayService> self(this);
    // The callback is held by the other side, so it first checks that the service still exists and
    // has not been disposed.
    m_subscription = m_ref->subscribeConnection([self] {
        if (!self || !self->m_ref)
            return;
        const ConnectionStatus next = self->m_ref->connection();
        self->rebuildMenu(next);
        self->updateTooltip(next);
    });
}

void TrayService::dispose() {
    // Unsubscribing comes first so that no change arrives during the teardown. The icon goes
    // before the menu because setContextMenu() does not take ownership and the icon still points
    // to it; the action pointers are dropped before the menu deletes the actions. A second call,
    // as from the destructor, finds everything empty.
    QObject::disconnect(m_subscription);
    if (m_icon)
        m_icon->hide();
    m_icon.reset();
    m_actions.clear();
    m_menu.reset();
    m_ref.reset();
}

void TrayService::rebuildMenu(const ConnectionStatus &status) {
    const QList<TrayMenuItem> items = TrayMenu::build(status);
    for (qsizetype i = 0; i < items.size() && i < m_actions.size(); ++i) {
        m_actions[i]->setText(items[i].text);
        m_actions[i]->setEnabled(items[i].enabled);
    }
}

void TrayService::updateTooltip(const ConnectionStatus &status) {
    m_tooltip = TrayMenu::tooltip(status);
    if (m_icon)
        m_icon->setToolTip(m_tooltip);
}

// Connected means disconnect. From any other state, a selected server is connected with the
// selected protocol, and without one autoConnect() runs; so after an error with a server still
// selected, the click tries that same server again.
void TrayService::toggleConnection() {
    if (!m_ref)
        return;
    const ConnectionStatus status = m_ref->connection();
    if (status.state == VpnConnectionState::Connected)
        spawn(m_ref->disconnect(), kTag);
    else if (!status.selectedServer)
        spawn(m_ref->autoConnect(), kTag);
    else
        spawn(m_ref->connect(*status.selectedServer, status.selectedProtocol), kTag);
}

void TrayService::showApp() {
    if (m_ref)
        m_ref->showWindow();
}

void TrayService::quit() {
    // Queued: the way out takes the menu away, and the menu is still delivering this click.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked when the queued call runs, since dispose() may have come in between.
            if (m_ref)
                m_ref->quit();
        },
        Qt::QueuedConnection);
}
