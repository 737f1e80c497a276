#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The soft halo behind the splash logo: `color` in full over a disc of `radius`, fading out over
// `glowRadius` beyond it. It is painted once per size and colour, with no effects module to load
// before the first frame, and it draws with every scene-graph renderer, the software one too.
class SplashGlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(double glowRadius READ glowRadius WRITE setGlowRadius NOTIFY changed)

public:
    explicit SplashGlow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &colour);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    double glowRadius() const { return m_glowRadius; }
    void setGlowRadius(double glowRadius);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor m_color;
    double m_radius = 0;
    double m_glowRadius = 0;
};
