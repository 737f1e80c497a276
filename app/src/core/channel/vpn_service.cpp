/*
 * Turns typed calls into named requests on the method channel and reads the CBOR answers back into
 * plain values. Requests go out through MethodChannel, whose exceptions pass unchanged to the
 * awaiting caller; the static helpers build the argument map and interpret results without
 * touching any state. Speed events take a separate path, through an EventChannel into a
 * StatsStream that is created on first use and cached until it is reset.
 */
#include "core/channel/vpn_service.h"

#include "core/channel/channel_error.h"
#include "core/channel/channel_messenger.h"
#include "core/channel/stats_stream.h"
#include "core/scope/app_scope.h"

namespace {

const QString kConnect = QStringLiteral("connect");
const QString kDisconnect = QStringLiteral("disconnect");
const QString kGetStatus = QStringLiteral("getStatus");
const QString kSetKillSwitch = QStringLiteral("setKillSwitch");

} // namespace

// Both channels are given the same messenger; MethodChannel keeps a plain pointer to it, so the
// messenger must still exist whenever a call is made.
VpnService::VpnService(ChannelMessenger &messenger)
    : m_methods(messenger, kMethodChannel), m_stats(messenger, kStatsChannel) {}

VpnService::~VpnService() = default;

QCborMap VpnService::connectArguments(const ConnectArgs &args) {
    QCborMap map;
    map.insert(QStringLiteral("vlessUri"), args.vlessUri);
    map.insert(QStringLiteral("serverId"), args.serverId);
    map.insert(QStringLiteral("protocol"), args.protocol);
    // An absent option leaves its key out of the map altogether, while a present but empty string
    // is still sent.
    if (args.hysteria2Uri)
        map.insert(QStringLiteral("hysteria2Uri"), *args.hysteria2Uri);
    if (args.cdnUri)
        map.insert(QStringLiteral("cdnUri"), *args.cdnUri);
    if (args.wgConfig)
        map.insert(QStringLiteral("wgConfig"), *args.wgConfig);
    if (args.awgConfig)
        map.insert(QStringLiteral("awgConfig"), *args.awgConfig);
    return map;
}

QCborMap VpnService::statusFromResult(const QCborValue &result) {
    if (result.isNull() || result.isUndefined()) {
        QCborMap absent;
        absent.insert(QStringLiteral("state"), QStringLiteral("disconnected"));
        return absent;
    }
    // Only a missing answer reads as disconnected; a string or a number raises ChannelError in the
    // code awaiting getStatus().
    if (!result.isMap())
        throw ChannelError(kGetStatus, QStringLiteral("the engine's status is not a map"));
    return result.toMap();
}

bool VpnService::connectedFromResult(const QCborValue &result) {
    // Nobody acts on this answer (success is judged by polling the status), so an answer of another
    // kind must not fail an attempt the engine has accepted: it reads as false.
    return result.isBool() && result.toBool();
}

// Each engine call is started in its own statement and then awaited: g++ 12 may destroy
// temporaries of a co_await operand twice, so none ever sits inside one.

QCoro::Task<bool> VpnService::connect(ConnectArgs args) {
    auto call = m_methods.invokeMethod(kConnect, connectArguments(args), QStringLiteral("Connection failed"));
    const QCborValue result = co_await std::move(call);
    // Only the local result and a static function are used after the await, so this step does not
    // depend on the service's members.
    co_return connectedFromResult(result);
}

QCoro::Task<> VpnService::disconnect() {
    auto call = m_methods.invokeMethod(kDisconnect, std::nullopt, QStringLiteral("Disconnect failed"));
    co_await std::move(call);
}

QCoro::Task<QCborMap> VpnService::getStatus() {
    auto call = m_methods.invokeMethod(kGetStatus, std::nullopt, QStringLiteral("Status query failed"));
    const QCborValue result = co_await std::move(call);
    co_return statusFromResult(result);
}

QCoro::Task<> VpnService::setKillSwitch(bool enabled) {
    QCborMap args;
    args.insert(QStringLiteral("enabled"), enabled);
    auto call = m_methods.invokeMethod(kSetKillSwitch, args, QStringLiteral("Kill switch update failed"));
    co_await std::move(call);
}

QCoro::Task<bool> VpnService::prepareVpn() {
    co_return true;
}

QCoro::Task<QCborValue> VpnService::invokeMethod(QString method, std::optional<QCborMap> args) {
    auto call = m_methods.invokeMethod(method, args);
    co_return co_await std::move(call);
}

std::shared_ptr<StatsStream> VpnService::statsStream() {
    if (!m_statsStream)
        m_statsStream = std::make_shared<StatsStream>(m_stats.receiveBroadcastStream());
    return m_statsStream;
}

void VpnService::resetStatsStream() {
    // Drops only this service's reference: the old stream is destroyed here if nobody else holds
    // it.
    m_statsStream.reset();
}

std::unique_ptr<VpnService> VpnService::provide(AppScope &scope) {
    return std::make_unique<VpnService>(scope.get<ChannelMessenger>());
}
