#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// What one row of the servers tab draws from a server's fields: the protocol chips, the load bar
// and the three-bar latency indicator, and which decoration the row wears.
//
//   chip      lower-cased protocol  "vless" VLESS blue, "hysteria2" H2 green, "cdn" CDN amber,
//             "wireguard" WG red; anything else its text upper-cased in the neutral text colour
//   load      < 50 green 0xFF00E676, < 80 light orange 0xFFFFB74D, else orange 0xFFFF9800;
//             the text is the load cut towards zero and "%"
//   latency   bars lit: 1st when measured, 2nd below 100 ms, 3rd below 50 ms;
//             green below 50 ms, orange from 50 ms, the neutral colour when not measured
class ServerTileStyle : public QObject {
    Q_OBJECT

public:
    enum class Decoration { Plain, Favorite, Selected };
    Q_ENUM(Decoration)

    struct Chip {
        QString label;
        QColor color; // invalid: the neutral text colour of the theme
    };

    static constexpr double kLoadAmberFrom = 50;
    static constexpr double kLoadOrangeFrom = 80;
    static constexpr int kFastBelowMs = 50;
    static constexpr int kMediumBelowMs = 100;

    using QObject::QObject;

    static Chip chipOf(const QString &protocol);
    static QColor loadColorOf(double load);
    static QString loadTextOf(double load);
    static double loadFractionOf(double load);
    // 0 when not measured, else 1 to 3.
    static int litBarsOf(std::optional<int> pingMs);
    static QColor pingColorOf(std::optional<int> pingMs); // invalid when not measured
    static QString pingTextOf(std::optional<int> pingMs);
    // A selected favourite is drawn as selected; it keeps its gold star.
    static Decoration decorationOf(bool selected, bool favorite);

    // QML side; a latency is a number or undefined; a colour is undefined for the neutral one.
    Q_INVOKABLE QString chipLabel(const QString &protocol) const { return chipOf(protocol).label; }
    Q_INVOKABLE QVariant chipColor(const QString &protocol) const {
        return colorValue(chipOf(protocol).color);
    }
    Q_INVOKABLE QColor loadColor(double load) const { return loadColorOf(load); }
    Q_INVOKABLE QString loadText(double load) const { return loadTextOf(load); }
    Q_INVOKABLE double loadFraction(double load) const { return loadFractionOf(load); }
    Q_INVOKABLE int litBars(const QVariant &pingMs) const { return litBarsOf(pingOf(pingMs)); }
    Q_INVOKABLE QVariant pingColor(const QVariant &pingMs) const {
        return colorValue(pingColorOf(pingOf(pingMs)));
    }
    Q_INVOKABLE QString pingText(const QVariant &pingMs) const { return pingTextOf(pingOf(pingMs)); }
    Q_INVOKABLE Decoration decoration(bool selected, bool favorite) const {
        return decorationOf(selected, favorite);
    }

    static std::optional<int> pingOf(const QVariant &value);
    static QVariant colorValue(const QColor &color) { return color.isValid() ? QVariant(color) : QVariant(); }
};
