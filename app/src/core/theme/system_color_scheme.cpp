/*
 * Follows the desktop's light or dark preference over the D-Bus session bus. start() subscribes to
 * changes and then asks for the current value. Both answers go through unwrap() and
 * fromPortalValue() into setScheme(), which stores the result and emits changed() only when it
 * differs. Until an answer comes, or if none does, the scheme keeps its initial value.
 */
#include "core/theme/system_color_scheme.h"

#include "core/scope/app_scope.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal answers Read with a variant that itself holds the variant value.
uint unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint result = value.toUInt(&ok);
    return ok ? result : 0;
}
} // namespace

SystemColorScheme::SystemColorScheme(QObject *parent) : QObject(parent) {}

std::unique_ptr<SystemColorScheme> SystemColorScheme::provide(AppScope &) {
    auto scheme = std::make_unique<SystemColorScheme>();
    scheme->start();
    return scheme;
}

SystemColorScheme::Scheme SystemColorScheme::fromPortalValue(uint value) {
    switch (value) {
    case 1:
        return Scheme::Dark;
    case 2:
        return Scheme::Light;
    default:
        return Scheme::NoPreference;
    }
}

void SystemColorScheme::start() {
    // Without a session bus this returns quietly and the scheme stays as it was.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Any sender on the portal's path counts: the portal may start after us or restart, and a
    // colour-scheme hint from elsewhere on the session bus only changes the theme.
    bus.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    // The call goes out after the subscription, so a change made while the reply is pending still
    // reaches onSettingChanged().
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    // The call is asynchronous, so a slow portal does not block the caller. The watcher is a child
    // of this object and goes with it if the reply never comes.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<QDBusVariant> reply = *w;
        if (!reply.isError())
            setScheme(fromPortalValue(unwrap(QVariant::fromValue(reply.value()))));
        // The watcher is still emitting its own signal here, so it is deleted later from the event
        // loop.
        w->deleteLater();
    });
}

void SystemColorScheme::setScheme(Scheme scheme) {
    if (scheme == m_scheme)
        return;
    // Stored before the signal, so a slot that calls scheme() reads the new value.
    m_scheme = scheme;
    emit changed();
}

void SystemColorScheme::onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value) {
    if (ns == kNamespace && key == kKey)
        setScheme(fromPortalValue(unwrap(value.variant())));
}
