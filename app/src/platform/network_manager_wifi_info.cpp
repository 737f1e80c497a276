/*
 * Answers questions about the current Wi-Fi network through asynchronous D-Bus calls. Both public
 * queries first let activeAccessPoint() walk the devices, then read that access point's values
 * with property() and hand them to the static helpers for interpretation. Nothing is cached, so
 * each query walks the devices again. Bus errors are not thrown: they travel up as nullopt and end
 * as no name or as not open.
 */
#include "platform/network_manager_wifi_info.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStringDecoder>

#include <QCoroDBus>

namespace {
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
constexpr uint kDeviceTypeWifi = 2;
constexpr uint kPrivacyFlag = 0x1;
} // namespace

NetworkManagerWifiInfo::NetworkManagerWifiInfo(QDBusConnection bus) : m_bus(std::move(bus)) {}

// Strict decoding: a byte such as 0xFF, which UTF-8 never uses, gives no name instead of one with
// replacement characters.
std::optional<QString> NetworkManagerWifiInfo::ssidName(const QByteArray &ssid) {
    if (ssid.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = decoder(ssid);
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

// Only the lowest bit of flags counts, so flags 0x2 with both other values 0 is open, while 0x1 or
// any non-zero WPA or RSN value is not.
bool NetworkManagerWifiInfo::isOpen(uint flags, uint wpaFlags, uint rsnFlags) {
    return (flags & kPrivacyFlag) == 0 && wpaFlags == 0 && rsnFlags == 0;
}

// The strings are taken by value because the coroutine suspends, and references to a caller's
// temporaries could be gone when it resumes. An error reply, such as for an object that has just
// vanished, gives nullopt.
QCoro::Task<std::optional<QVariant>> NetworkManagerWifiInfo::property(QString path, QString interface,
                                                                      QString name) {
    if (!m_bus.isConnected())
        co_return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << interface << name;
    QDBusPendingReply<QDBusVariant> reply = m_bus.asyncCall(message);
    co_await reply;
    if (reply.isError())
        co_return std::nullopt;
    co_return reply.value().variant();
}

QCoro::Task<std::optional<QDBusObjectPath>> NetworkManagerWifiInfo::activeAccessPoint() {
    if (!m_bus.isConnected())
        co_return std::nullopt;
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("GetDevices"));
    QDBusPendingReply<QList<QDBusObjectPath>> reply = m_bus.asyncCall(message);
    co_await reply;
    if (reply.isError())
        co_return std::nullopt;
    const QList<QDBusObjectPath> devices = reply.value();
    for (const QDBusObjectPath &device : devices) {
        auto typeRead = property(device.path(), kDevice, QStringLiteral("DeviceType"));
        std::optional<QVariant> type = co_await std::move(typeRead);
        // An unreadable type skips this device only; the search goes on with the next one.
        if (!type || type->toUInt() != kDeviceTypeWifi)
            continue;
        auto pointRead = property(device.path(), kWireless, QStringLiteral("ActiveAccessPoint"));
        std::optional<QVariant> ap = co_await std::move(pointRead);
        if (!ap)
            continue;
        const QDBusObjectPath path = qvariant_cast<QDBusObjectPath>(*ap);
        // NetworkManager gives the path "/" when a device has no access point. With one Wi-Fi
        // device at "/" and a second one connected, the second one's path is returned.
        if (!path.path().isEmpty() && path.path() != QStringLiteral("/"))
            co_return path;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> NetworkManagerWifiInfo::currentSsid() {
    auto finding = activeAccessPoint();
    const std::optional<QDBusObjectPath> ap = co_await std::move(finding);
    if (!ap)
        co_return std::nullopt;
    auto nameRead = property(ap->path(), kAccessPoint, QStringLiteral("Ssid"));
    const std::optional<QVariant> ssid = co_await std::move(nameRead);
    if (!ssid)
        co_return std::nullopt;
    co_return ssidName(ssid->toByteArray());
}

// False means either secured or unknown: no access point, or any of the three reads failing, also
// gives false. Callers cannot take it as proof of encryption.
QCoro::Task<bool> NetworkManagerWifiInfo::isCurrentNetworkOpen() {
    auto finding = activeAccessPoint();
    const std::optional<QDBusObjectPath> ap = co_await std::move(finding);
    if (!ap)
        co_return false;
    // The three values are read one after another from the same path, so the access point can
    // disappear in between; the check below then gives false instead of judging from partial
    // values.
    auto flagsRead = property(ap->path(), kAccessPoint, QStringLiteral("Flags"));
    const std::optional<QVariant> flags = co_await std::move(flagsRead);
    auto wpaRead = property(ap->path(), kAccessPoint, QStringLiteral("WpaFlags"));
    const std::optional<QVariant> wpa = co_await std::move(wpaRead);
    auto rsnRead = property(ap->path(), kAccessPoint, QStringLiteral("RsnFlags"));
    const std::optional<QVariant> rsn = co_await std::move(rsnRead);
    if (!flags || !wpa || !rsn)
        co_return false;
    co_return isOpen(flags->toUInt(), wpa->toUInt(), rsn->toUInt());
}
