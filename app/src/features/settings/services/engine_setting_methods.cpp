/*
 * Translates between typed calls and the CBOR values of the engine's channel. The setters pack
 * their arguments into a map and go through invokeVpnMethod(), which decides which failures are
 * swallowed. The two readers call the channel directly, catch standard exceptions themselves and
 * leave the interpretation of the reply to appsFromResult() and ssidFromResult(), which need no
 * channel.
 */
#include "features/settings/services/engine_setting_methods.h"

#include "core/channel/vpn_exception.h"
#include "core/channel/vpn_service.h"
#include "core/log/debug_log.h"

#include <QCborArray>

namespace {

const QString kTag = QStringLiteral("VPN");

std::optional<QString> textOf(const QCborMap &map, const QString &key) {
    // A missing key gives an undefined value, which is not a string, so absent and wrongly typed
    // entries both read as none.
    const QCborValue v = map.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

} // namespace

// The method name and arguments are taken by value because the coroutine needs its own copies
// while it is suspended.
QCoro::Task<> EngineSettingMethods::invokeVpnMethod(VpnService &vpn, QString method, QCborMap args) {
    try {
        auto call = vpn.invokeMethod(method, args);
        co_await std::move(call);
    } catch (const VpnException &e) {
        // After this the coroutine completes normally, so a caller cannot tell a refused setting
        // from an accepted one; only the log shows it.
        DebugLog::instance().error(kTag, method + QStringLiteral(": el motor rechazo el ajuste"),
                                   e.message());
    }
}

QCoro::Task<> EngineSettingMethods::setDns(VpnService &vpn, QString server) {
    QCborMap args;
    args.insert(QStringLiteral("server"), server);
    auto call = invokeVpnMethod(vpn, QStringLiteral("setDns"), args);
    co_await std::move(call);
}

QCoro::Task<> EngineSettingMethods::setBlockAds(VpnService &vpn, bool enabled) {
    QCborMap args;
    args.insert(QStringLiteral("enabled"), enabled);
    auto call = invokeVpnMethod(vpn, QStringLiteral("setBlockAds"), args);
    co_await std::move(call);
}

QCoro::Task<> EngineSettingMethods::setSplitTunnelApp(VpnService &vpn, QString packageName, bool excluded) {
    QCborMap args;
    args.insert(QStringLiteral("packageName"), packageName);
    args.insert(QStringLiteral("excluded"), excluded);
    auto call = invokeVpnMethod(vpn, QStringLiteral("setSplitTunnelApp"), args);
    co_await std::move(call);
}

QCoro::Task<QList<SplitTunnelApp>> EngineSettingMethods::getSplitTunnelApps(VpnService &vpn) {
    try {
        auto call = vpn.invokeMethod(QStringLiteral("getSplitTunnelApps"));
        const QCborValue result = co_await std::move(call);
        // Reading the reply inside the try block gives a failure there the same empty result as a
        // failed call.
        co_return appsFromResult(result);
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, QStringLiteral("getSplitTunnelApps fallo"), e);
    }
    co_return QList<SplitTunnelApp>{};
}

QCoro::Task<std::optional<QString>> EngineSettingMethods::getCurrentSsid(VpnService &vpn) {
    try {
        auto call = vpn.invokeMethod(QStringLiteral("getCurrentSsid"));
        const QCborValue result = co_await std::move(call);
        co_return ssidFromResult(result);
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, QStringLiteral("getCurrentSsid fallo"), e);
    }
    co_return std::nullopt;
}

QList<SplitTunnelApp> EngineSettingMethods::appsFromResult(const QCborValue &result) {
    QList<SplitTunnelApp> apps;
    if (!result.isArray())
        return apps;
    for (const QCborValue &item : result.toArray()) {
        // Elements that are not maps are skipped, but a map is kept even when its entries are
        // unusable: [5, {"packageName": "a", "enabled": 1}] gives one app "a" with enabled unset,
        // since 1 is not a bool.
        if (!item.isMap())
            continue;
        const QCborMap map = item.toMap();
        SplitTunnelApp app;
        app.packageName = textOf(map, QStringLiteral("packageName"));
        app.appName = textOf(map, QStringLiteral("appName"));
        const QCborValue enabled = map.value(QStringLiteral("enabled"));
        if (enabled.isBool())
            app.enabled = enabled.toBool();
        apps.append(app);
    }
    return apps;
}

std::optional<QString> EngineSettingMethods::ssidFromResult(const QCborValue &result) {
    if (!result.isString())
        return std::nullopt;
    const QString ssid = result.toString();
    // These are exact comparisons, with no trimming or case folding; any other text is taken as a
    // real name.
    if (ssid.isEmpty() || ssid == u"<unknown ssid>" || ssid == u"0x")
        return std::nullopt;
    return ssid;
}
