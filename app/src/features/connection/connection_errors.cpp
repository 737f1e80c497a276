/*
 * Turns protocol names into protocols and failures into user texts. messageFor picks by exception
 * type and sends the remaining standard exceptions through mapConnectionError, which searches the
 * text for known markers.
 */
#include "features/connection/connection_errors.h"

#include "core/channel/vpn_exception.h"
#include "core/log/debug_log.h"
#include "features/connection/connect_timeout.h"

#include <QStringList>

namespace ConnectionErrors {

namespace {

bool containsAny(const QString &text, std::initializer_list<const char *> needles) {
    for (const char *needle : needles) {
        if (text.contains(QLatin1String(needle), Qt::CaseSensitive))
            return true;
    }
    return false;
}

} // namespace

VpnProtocol protocolFromName(const std::optional<QString> &name) {
    if (!name)
        return VpnProtocol::Auto;
    QString key = name->toLower();
    key.remove(QLatin1Char('+')).remove(QLatin1Char('-')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    if (key == u"vlessreality" || key == u"vless")
        return VpnProtocol::VlessReality;
    if (key == u"hysteria2")
        return VpnProtocol::Hysteria2;
    if (key == u"cdn")
        return VpnProtocol::Cdn;
    if (key == u"wireguard")
        return VpnProtocol::Wireguard;
    if (key == u"amneziawg")
        return VpnProtocol::AmneziaWg;
    return VpnProtocol::Auto;
}

QString mapConnectionError(const QString &text) {
    // The groups are tried in order and the first match wins: "Connection failed: certificate
    // expired" reads as no internet, not as a security error.
    if (containsAny(text,
                    {"SocketException", "NetworkException", "No address associated", "Connection failed"}))
        return kNoInternetMessage;
    if (containsAny(text, {"HandshakeException", "certificate", "CERTIFICATE"}))
        return kSecurityMessage;
    if (containsAny(text, {"Connection refused", "ECONNREFUSED", "Connection reset"}))
        return kUnavailableMessage;
    // Must stay last, since "Exception" would also swallow the specific exception names above. A
    // text of 120 characters without a marker is still shown, one of 121 is not.
    if (text.size() > kMaxShownLength || containsAny(text, {" at ", "Exception", "Error:"}))
        return kGenericMessage;
    return text;
}

QString messageFor(const std::exception_ptr &failure) {
    try {
        // The pointer must hold an exception; rethrowing a null one is undefined behaviour.
        std::rethrow_exception(failure);
    } catch (const VpnException &e) {
        return e.message();
    } catch (const ConnectTimeout &) {
        return kTimeoutMessage;
    } catch (const std::exception &e) {
        QString text = DebugLog::describe(e);
        const QString prefix = QStringLiteral("Exception: ");
        // The prefix goes before the mapping, because its word "Exception" alone would turn a
        // readable message into the generic one.
        if (const qsizetype at = text.indexOf(prefix); at >= 0)
            text.remove(at, prefix.size());
        return mapConnectionError(text);
    } catch (...) {
        return kGenericMessage;
    }
}

} // namespace ConnectionErrors
