#pragma once

#include "shared/models/vpn_enums.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// The simple home layout's tables and arithmetic, kept out of QML so they can be checked.
//
// The big button per state:
//
//   state          label key          icon                accent (alpha)    scale
//   disconnected   simpleConnect      power_settings_new  textSecondary .7  1
//   connecting     simpleConnecting   power_settings_new  violet .8         pulse
//   connected      simpleProtected    check               green             0.98 + 0.02 glow
//   disconnecting  disconnecting      power_settings_new  violet .8         pulse
//   error          simpleRetry        refresh             orange            1
//
// Disconnecting says so: a busy button reading "Connecting..." while the tunnel goes down would
// tell the person the opposite of what happens.
class SimpleDashboardRules : public QObject {
    Q_OBJECT

public:
    enum class Scale { One, Pulse, Glow };

    struct ButtonLook {
        QString labelKey;
        QString icon;
        QColor accent; // with its alpha
        QColor gradientStart;
        QColor gradientEnd;
        QColor border; // with its alpha
        double borderWidth = 1.5;
        Scale scale = Scale::One;
        int labelSize = 16;
        int labelWeight = 600;
    };
    struct StatusLine {
        QString key;
        QColor color;
        int size = 18;
        int weight = 600;
    };

    static constexpr qint64 kGiB = 1073741824;
    static constexpr double kUnlimitedGb = 9000;
    static constexpr double kWarnFraction = 0.7;
    static constexpr double kBarMinimum = 0.02;
    static constexpr int kPingWarnAbove = 49;

    explicit SimpleDashboardRules(QObject *parent = nullptr) : QObject(parent) {}

    static bool isBusy(VpnConnectionState state);
    // `neutral` and `neutralBorder` are the palette's textSecondary and border of the theme.
    static ButtonLook buttonLook(VpnConnectionState state, bool dark, const QColor &neutral,
                                 const QColor &neutralBorder);
    static StatusLine statusLine(VpnConnectionState state, const QColor &neutral);
    // Only a connected, idle button answers a double tap.
    static bool acceptsDoubleTap(VpnConnectionState state) { return state == VpnConnectionState::Connected; }

    // Pure maths of the button's layers; v and t are clock values 0 … 1 (v of the shake is the
    // elastic curve's value, which dips below 0). The shake stays within ±10 px.
    static double shakeOffset(double v);
    static double waveRadius(double halfWidth, double t);
    static double waveOpacity(double t);
    // The two rings run half a cycle apart.
    static double waveProgress(double progress, int ring);
    static double idleRingDiameter(double v) { return 220 + 16 * v; }
    static double idleRingOpacity(double v);
    static double idleGlow(double v) { return 0.06 + 0.04 * v; }
    static double shimmerCentre(double s) { return 3 * s - 1; }

    // Data use: bytes to GB of 2^30; "12.5 GB" when unlimited, else "50.0 / 500 GB".
    static QString formatGb(double gb);
    static QString trafficAmount(qint64 bytesUsed, qint64 limitBytes);
    static int trafficPercent(double fraction);
    static QColor trafficColor(double fraction);
    static double barWidth(double shown);
    static QString formatSpeed(double mbps);
    static QColor pingColor(int pingMs);

    Q_INVOKABLE bool busy(int state) const { return isBusy(VpnConnectionState(state)); }
    Q_INVOKABLE bool doubleTaps(int state) const { return acceptsDoubleTap(VpnConnectionState(state)); }
    // The look as a map: labelKey, icon, accent, gradientStart, gradientEnd, border, borderWidth,
    // scale ("one", "pulse", "glow"), labelSize, labelWeight.
    Q_INVOKABLE QVariantMap look(int state, bool dark, const QColor &neutral,
                                 const QColor &neutralBorder) const;
    // key, color, size, weight.
    Q_INVOKABLE QVariantMap status(int state, const QColor &neutral) const;
    Q_INVOKABLE double shake(double v) const { return shakeOffset(v); }
    Q_INVOKABLE double ringRadius(double halfWidth, double progress, int ring) const {
        return waveRadius(halfWidth, waveProgress(progress, ring));
    }
    Q_INVOKABLE double ringOpacity(double progress, int ring) const {
        return waveOpacity(waveProgress(progress, ring));
    }
    Q_INVOKABLE QString amount(double bytesUsed, double limitBytes) const {
        return trafficAmount(qint64(bytesUsed), qint64(limitBytes));
    }
    Q_INVOKABLE int percent(double fraction) const { return trafficPercent(fraction); }
    Q_INVOKABLE QColor usageColor(double fraction) const { return trafficColor(fraction); }
    Q_INVOKABLE double bar(double shown) const { return barWidth(shown); }
    Q_INVOKABLE QString speed(double mbps) const { return formatSpeed(mbps); }
    Q_INVOKABLE QColor ping(int pingMs) const { return pingColor(pingMs); }
};
