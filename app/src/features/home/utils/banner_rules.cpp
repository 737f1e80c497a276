/*
 * Chooses what to say about the connection as keys, colours and icon names, and leaves turning a
 * key into text to the caller. The static functions hold the rules; stripLook and stripLine take
 * the state as an int and pass it through stateOf first. For the strip, the caller reads the key
 * from stripLook, looks up its text and hands that text to stripLine.
 */
#include "features/home/utils/banner_rules.h"

#include <QStringList>

#include <array>

namespace {
struct Rule {
    // Unfilled places hold nullptr and are skipped by simplifyError; a rule with a fourth needle
    // needs a larger array.
    std::array<const char *, 3> needles;
    const char *key;
};
// Row order decides when a message fits several rules: one holding both "Permission denied" and
// "timeout" gives errorVpnEngine, because that row is tried first.
const Rule kRules[] = {
    {{"Permission denied", "Cannot run", "MissingPlugin"}, "errorVpnEngine"},
    {{"timeout", "timed out", nullptr}, "errorTimeout"},
    {{"No VPN link", "No hay enlaces", nullptr}, "errorNoLinks"},
    {{"credencial", nullptr, nullptr}, "errorNoCredential"},
};
const QColor kGreen = QColor::fromRgba(0xFF00E676);
const QColor kOrange = QColor::fromRgba(0xFFFF9800);
const QColor kRed = QColor::fromRgba(0xFFFF4444);

VpnConnectionState stateOf(int index) {
    // An unknown number becomes Disconnected, whose strip is hidden, so a bad index shows nothing.
    if (index < 0 || index > int(VpnConnectionState::Error))
        return VpnConnectionState::Disconnected;
    return VpnConnectionState(index);
}
} // namespace

BannerRules::ErrorText BannerRules::simplifyError(const QString &message) {
    for (const Rule &rule : kRules) {
        for (const char *needle : rule.needles) {
            // The null test has to come first: a null needle would act as an empty string, which
            // any message contains, and the first rule with a gap would always win.
            if (needle && message.contains(QLatin1String(needle), Qt::CaseSensitive))
                return {QString::fromLatin1(rule.key), {}};
        }
    }
    // QString counts UTF-16 units, which is the length the limit is stated in.
    if (message.size() <= kMaxShownLength)
        return {{}, message};
    // A message of exactly 100 units has already been returned as it is; from 101 on it ends up
    // here.
    return {QStringLiteral("errorGeneric"), {}};
}

BannerRules::Strip BannerRules::strip(VpnConnectionState state) {
    switch (state) {
    case VpnConnectionState::Disconnected:
        return {};
    case VpnConnectionState::Connected:
        return {true, kGreen, QStringLiteral("shield"), false, QStringLiteral("statusProtected")};
    case VpnConnectionState::Connecting:
        return {true, kOrange, QStringLiteral("sync"), true, QStringLiteral("statusConnecting")};
    case VpnConnectionState::Disconnecting:
        return {true, kOrange, QStringLiteral("sync"), true, QStringLiteral("disconnecting")};
    case VpnConnectionState::Error:
        return {true, kRed, QStringLiteral("error_outline"), false, QStringLiteral("connectionError")};
    }
    return {};
}

QString BannerRules::stripText(const Strip &strip, const QString &text, const QString &serverName,
                               VpnConnectionState state) {
    if (!strip.visible)
        return {};
    // With text "Protected" and server "Oslo" the line is "Protected · Oslo"; an empty name drops
    // the separator as well.
    if (state == VpnConnectionState::Connected && !serverName.isEmpty())
        return text + QStringLiteral(" · ") + serverName;
    return text;
}

QVariantMap BannerRules::stripLook(int state) const {
    const Strip s = strip(stateOf(state));
    return {{QStringLiteral("visible"), s.visible},
            {QStringLiteral("color"), s.color},
            {QStringLiteral("icon"), s.icon},
            {QStringLiteral("turning"), s.turning},
            {QStringLiteral("key"), s.key}};
}

QString BannerRules::stripLine(int state, const QString &text, const QString &serverName) const {
    const VpnConnectionState st = stateOf(state);
    return stripText(strip(st), text, serverName, st);
}
