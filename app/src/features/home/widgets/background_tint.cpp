/*
 * Fills the item with one radial gradient looked up from the connection state. A changed state
 * schedules a repaint, and paint() counts itself before its early returns, so the counter includes
 * passes that draw nothing.
 */
#include "features/home/widgets/background_tint.h"

#include "features/home/utils/background_glow.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

BackgroundTint::BackgroundTint(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

void BackgroundTint::setConnectionState(int state) {
    if (state == m_state)
        return;
    m_state = state;
    emit connectionStateChanged();
    update();
}

void BackgroundTint::paint(QPainter *painter) {
    ++m_paints;
    emit painted();
    if (m_state < 0 || m_state > int(VpnConnectionState::Error))
        return;
    const BackgroundGlow::Tint tint = BackgroundGlow::tint(VpnConnectionState(m_state));
    if (!tint.drawn)
        return;
    const double w = width();
    const double h = height();
    // The tint's centre is relative to the middle: 0 is the middle, -1 and 1 are the edges. With a
    // width of 200, -0.5 lands at x = 50.
    const QPointF centre(w / 2 * (1 + tint.centre.x()), h / 2 * (1 + tint.centre.y()));
    QRadialGradient gradient(centre, std::min(w, h) * tint.radius);
    QColor clear = tint.color;
    // The outer stop differs only in alpha, and the area beyond the radius takes that stop, so it
    // stays transparent.
    clear.setAlpha(0);
    gradient.setColorAt(0, tint.color);
    gradient.setColorAt(1, clear);
    painter->fillRect(QRectF(0, 0, w, h), gradient);
}
