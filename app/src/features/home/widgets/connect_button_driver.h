#pragma once

#include "features/home/utils/connect_button_clocks.h"
#include "features/home/utils/connect_button_look.h"
#include "features/home/widgets/frame_beat.h"
#include "features/home/widgets/home_sight.h"

#include <QColor>
#include <QElapsedTimer>

// The connect button's clocks and looks for its QML: set the connection state and the theme's
// inputs; read the looks (change with the state or theme) and the animated values (change on
// every frame). Frames come while a clock runs and a person can see the button; in between
// every value holds still. Tests step the clocks with advance().
class ConnectButtonDriver : public HomeSight {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int connectionState READ connectionState WRITE setConnectionState NOTIFY lookChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY lookChanged)
    Q_PROPERTY(QColor neutralText READ neutralText WRITE setNeutralText NOTIFY lookChanged)
    Q_PROPERTY(QColor neutralBorder READ neutralBorder WRITE setNeutralBorder NOTIFY lookChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY lookChanged)

    Q_PROPERTY(bool busy READ busy NOTIFY lookChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY lookChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY lookChanged)
    Q_PROPERTY(QColor glowColor READ glowColor NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY lookChanged)
    Q_PROPERTY(double borderWidth READ borderWidth NOTIFY lookChanged)
    Q_PROPERTY(QColor gradientStart READ gradientStart NOTIFY lookChanged)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd NOTIFY lookChanged)
    Q_PROPERTY(QColor spinColor READ spinColor NOTIFY lookChanged)
    Q_PROPERTY(bool showsArc READ showsArc NOTIFY lookChanged)
    Q_PROPERTY(bool showsRing READ showsRing NOTIFY lookChanged)
    Q_PROPERTY(bool showsParticles READ showsParticles NOTIFY lookChanged)

    Q_PROPERTY(double spin READ spin NOTIFY frameChanged)
    Q_PROPERTY(double ring READ ring NOTIFY frameChanged)
    Q_PROPERTY(double particles READ particles NOTIFY frameChanged)
    Q_PROPERTY(double pulse READ pulse NOTIFY frameChanged)
    Q_PROPERTY(double iconScale READ iconScale NOTIFY frameChanged)
    Q_PROPERTY(double shakeOffset READ shakeOffset NOTIFY frameChanged)
    Q_PROPERTY(double ambientAlpha READ ambientAlpha NOTIFY frameChanged)
    Q_PROPERTY(double glowRingAlpha READ glowRingAlpha NOTIFY frameChanged)
    Q_PROPERTY(double circleScale READ circleScale NOTIFY frameChanged)
    Q_PROPERTY(bool shaking READ shaking NOTIFY frameChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    // Frames come at the clocks' own rate (ConnectButtonClocks::frameInterval): 25 a second
    // while something turns, shakes or pops, 15 while a connected button only breathes; on the
    // shared FrameBeat grid, so the statistics card's steps land on the same frames.
    // The glows' opacities move in steps of one level of an 8-bit colour and the circle's scale in
    // steps of half a pixel of its radius: finer steps draw the same pixels, and each step repaints
    // most of the button, so the breathing costs a few repaints a second instead of 25.
    static constexpr double kAlphaStep = 1.0 / 255;

    explicit ConnectButtonDriver(QQuickItem *parent = nullptr);

    int connectionState() const { return int(m_clocks.state()); }
    void setConnectionState(int state);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QColor neutralText() const { return m_neutralText; }
    void setNeutralText(const QColor &colour);
    QColor neutralBorder() const { return m_neutralBorder; }
    void setNeutralBorder(const QColor &colour);
    // The main circle's diameter, as the button's `size`.
    double size() const { return m_size; }
    void setSize(double size);

    bool busy() const;
    QString iconName() const { return m_look.icon; }
    QColor iconColor() const { return m_look.iconColor; }
    QColor glowColor() const { return m_look.glowColor; }
    QColor borderColor() const { return m_look.borderColor; }
    double borderWidth() const { return m_look.borderWidth; }
    QColor gradientStart() const { return m_look.gradientStart; }
    QColor gradientEnd() const { return m_look.gradientEnd; }
    QColor spinColor() const;
    bool showsArc() const;
    bool showsRing() const;
    bool showsParticles() const;

    double spin() const { return m_clocks.spin(); }
    double ring() const { return m_clocks.ring(); }
    double particles() const { return m_clocks.particles(); }
    double pulse() const { return m_clocks.pulse(); }
    double iconScale() const { return m_clocks.iconScale(); }
    double shakeOffset() const { return m_clocks.shakeOffset(); }
    double ambientAlpha() const;
    double glowRingAlpha() const;
    double circleScale() const;
    bool shaking() const { return m_clocks.running(ConnectButtonClocks::Shake); }
    bool animating() const { return m_beat.isActive(); }

    // Moves every running clock on by `ms`, as a frame would.
    Q_INVOKABLE void advance(int ms);

signals:
    void lookChanged();
    void frameChanged();
    void animatingChanged();

private:
    void refreshLook();
    void updateRunning();
    void tick();

    ConnectButtonClocks m_clocks{VpnConnectionState::Disconnected};
    ConnectButtonLook::Appearance m_look;
    bool m_dark = true;
    QColor m_neutralText = QColor::fromRgba(0xFF9CA3AF);
    QColor m_neutralBorder = QColor::fromRgba(0xFF2E2E3E);
    double m_size = ConnectButtonLook::kDefaultSize;
    FrameBeat m_beat;
    QElapsedTimer m_sinceTick;
};
