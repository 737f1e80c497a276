/*
 * Paints a round glow centred in the item, from a radial gradient whose stops imitate a blur. The
 * setters ignore an unchanged value, so only a real change emits changed() and schedules a
 * repaint.
 */
#include "frame/router/splash_glow.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

SplashGlow::SplashGlow(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SplashGlow::setColor(const QColor &colour) {
    if (colour == m_color)
        return;
    m_color = colour;
    emit changed();
    update();
}

void SplashGlow::setRadius(double radius) {
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit changed();
    update();
}

void SplashGlow::setGlowRadius(double glowRadius) {
    if (glowRadius == m_glowRadius)
        return;
    m_glowRadius = glowRadius;
    emit changed();
    update();
}

void SplashGlow::paint(QPainter *painter) {
    const double outer = m_radius + m_glowRadius;
    // Also keeps the division by `outer` below from dividing by zero.
    if (outer <= 0)
        return;
    const QPointF centre(width() / 2, height() / 2);
    QRadialGradient gradient(centre, outer);
    auto stop = [&](double r, double strength) {
        QColor c = m_color;
        c.setAlphaF(float(m_color.alphaF() * strength));
        // Gradient positions run from 0 to 1, so distances are scaled by the outer radius. With
        // radius 40 and glow 60, `outer` is 100 and the half-strength stop lies at 40 + 60 * 0.35
        // = 61, or 0.61.
        gradient.setColorAt(std::clamp(r / outer, 0.0, 1.0), c);
    };
    // A blur's falloff: full strength inside, half at a third of the way out, gone at the edge.
    stop(0, 1);
    stop(m_radius, 1);
    stop(m_radius + m_glowRadius * 0.15, 0.8);
    stop(m_radius + m_glowRadius * 0.35, 0.5);
    stop(m_radius + m_glowRadius * 0.65, 0.18);
    stop(outer, 0);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(centre, outer, outer);
}
