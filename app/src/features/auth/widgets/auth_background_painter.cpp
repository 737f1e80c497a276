/*
 * Draws the background in layers: the gradient, then the glows, then the particles. The setters
 * ignore unchanged values, and otherwise store the new one, signal it and request a repaint. A new
 * count or seed also remakes the particle list, which paint only reads.
 */
#include "features/auth/widgets/auth_background_painter.h"

#include "features/auth/widgets/auth_background_geometry.h"
#include "features/auth/widgets/auth_palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

void drawGlow(QPainter *painter, const AuthBackgroundGeometry::Glow &glow) {
    if (glow.radius <= 0)
        return;
    QRadialGradient gradient(glow.centre, glow.radius);
    // The rim keeps the glow's colour and drops only its alpha, so the disc fades out without a
    // visible edge.
    QColor rim = glow.color;
    rim.setAlpha(0);
    gradient.setColorAt(0, glow.color);
    gradient.setColorAt(1, rim);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(glow.centre, glow.radius, glow.radius);
}

} // namespace

AuthBackgroundPainter::AuthBackgroundPainter(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setOpaquePainting(true);
}

void AuthBackgroundPainter::setProgress(qreal progress) {
    // qFuzzyCompare works relative to its arguments and is of no use near 0, so both sides are
    // shifted by 1.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void AuthBackgroundPainter::setParticleCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    regenerate();
}

void AuthBackgroundPainter::setParticleSeed(int seed) {
    if (seed == m_seed)
        return;
    m_seed = seed;
    regenerate();
}

void AuthBackgroundPainter::setFillBackground(bool fill) {
    if (fill == m_fillBackground)
        return;
    m_fillBackground = fill;
    // Opaque painting promises that every pixel gets covered, which holds only while the gradient
    // is drawn.
    setOpaquePainting(fill);
    emit fillBackgroundChanged();
    update();
}

void AuthBackgroundPainter::setDrawGlows(bool draw) {
    if (draw == m_drawGlows)
        return;
    m_drawGlows = draw;
    emit drawGlowsChanged();
    update();
}

void AuthBackgroundPainter::regenerate() {
    // Going through 32 unsigned bits keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    m_particles = generateAuthParticles(m_count, std::uint64_t(std::uint32_t(m_seed)));
    // Count and seed share this signal, so a change to either one notifies the bindings of both.
    emit particlesChanged();
    update();
}

void AuthBackgroundPainter::paint(QPainter *painter) {
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);

    if (m_fillBackground) {
        QLinearGradient base(0, 0, w, h);
        base.setColorAt(0, AuthPalette::background());
        base.setColorAt(0.5, AuthPalette::backgroundMid());
        base.setColorAt(1, AuthPalette::background());
        painter->fillRect(QRectF(0, 0, w, h), base);
    }
    if (m_drawGlows) {
        drawGlow(painter, AuthBackgroundGeometry::firstGlow(w, h, m_progress));
        drawGlow(painter, AuthBackgroundGeometry::secondGlow(w, h, m_progress));
    }

    // Set again because drawGlow, which also clears the pen, does not run when the glows are off.
    painter->setPen(Qt::NoPen);
    QColor dot = AuthPalette::accent();
    for (const AuthParticle &particle : std::as_const(m_particles)) {
        const auto frame = AuthBackgroundGeometry::particleAt(particle, m_progress);
        dot.setAlphaF(float(frame.alpha));
        painter->setBrush(dot);
        // The position is a fraction of the area, but the size is a radius in item units, so dots
        // do not grow with the item.
        painter->drawEllipse(QPointF(frame.x * w, frame.y * h), particle.size, particle.size);
    }
}
