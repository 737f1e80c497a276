/*
 * Maps a connection state to a fixed tint and, separately, to an opacity worked out from the two
 * clock values the caller passes in. Nothing is stored, so calls may come in any order.
 */
#include "features/home/utils/background_glow.h"

#include <QtMath>

#include <cmath>

QColor BackgroundGlow::baseColor(bool dark) {
    return QColor::fromRgba(dark ? 0xFF121218 : 0xFFF4F4F8);
}

BackgroundGlow::Tint BackgroundGlow::tint(VpnConnectionState state) {
    switch (state) {
    case VpnConnectionState::Disconnected:
        return {};
    case VpnConnectionState::Connecting:
    case VpnConnectionState::Disconnecting:
        return {true, QPointF(0, -0.2), 0.5, QColor::fromRgba(0xFF3B82F6)};
    case VpnConnectionState::Connected:
        return {true, QPointF(0, -0.5), 0.7, QColor::fromRgba(0xFF00E676)};
    case VpnConnectionState::Error:
        return {true, QPointF(0, -0.5), 0.6, QColor::fromRgba(0xFFFF4444)};
    }
    return {};
}

double BackgroundGlow::tintOpacity(VpnConnectionState state, double wave, double glow) {
    switch (state) {
    case VpnConnectionState::Disconnected:
        return 0;
    case VpnConnectionState::Connecting:
    case VpnConnectionState::Disconnecting:
        // The sine is shifted and halved into 0 to 1, so the opacity swings between 0.02 and 0.04:
        // wave 0 gives 0.03, 0.25 gives 0.04 and 0.75 gives 0.02.
        return 0.02 + 0.02 * (std::sin(2 * M_PI * wave) + 1) / 2;
    case VpnConnectionState::Connected:
        return 0.035 * glow;
    case VpnConnectionState::Error:
        return 0.04;
    }
    return 0;
}

double BackgroundGlow::opacity(int state, double wave, double glow) const {
    // The range is checked before the cast, with Error taken as the highest state; a number
    // outside it gives 0, an invisible tint.
    if (state < 0 || state > int(VpnConnectionState::Error))
        return 0;
    return tintOpacity(VpnConnectionState(state), wave, glow);
}
