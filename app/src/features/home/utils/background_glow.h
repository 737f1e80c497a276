#pragma once

#include "shared/models/vpn_enums.h"

#include <QColor>
#include <QObject>
#include <QPointF>

// The home page's background: a base colour and, by state, one faint radial tint.
//
//   state                      centre (x, y)  radius  colour   opacity
//   disconnected               -              -       -        0
//   connecting, disconnecting  (0, -0.2)      0.5     blue     0.02 + 0.02 (sin(2π wave) + 1) / 2
//   connected                  (0, -0.5)      0.7     green    0.035 glow
//   error                      (0, -0.5)      0.6     red      0.04
//
// Centres are alignments (-1 … 1 across the area), radii fractions of its shorter side. The tint
// is painted once per state and size at full strength; only its opacity follows the clocks.
class BackgroundGlow : public QObject {
    Q_OBJECT

public:
    struct Tint {
        bool drawn = false;
        QPointF centre;
        double radius = 0;
        QColor color;
    };

    explicit BackgroundGlow(QObject *parent = nullptr) : QObject(parent) {}

    static QColor baseColor(bool dark);
    static Tint tint(VpnConnectionState state);
    static double tintOpacity(VpnConnectionState state, double wave, double glow);

    Q_INVOKABLE QColor base(bool dark) const { return baseColor(dark); }
    Q_INVOKABLE double opacity(int state, double wave, double glow) const;
};
