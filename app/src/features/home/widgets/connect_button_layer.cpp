/*
 * Paints one layer of a round button by kind: a soft glow, a bordered gradient disc with a shadow,
 * or an arc that fades along its length. The property setters share one helper, which stores a
 * changed value, signals it and asks for a repaint where the current kind draws with that value.
 * paint() reads the stored fields afresh, so a later switch of kind picks up values that were set
 * without a repaint.
 */
#include "features/home/widgets/connect_button_layer.h"

#include "features/home/utils/connect_button_look.h"

#include <QConicalGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(std::clamp(colour.alphaF() * alpha, 0.0, 1.0)));
    return colour;
}

// A blurred disc: the colour in full inside, half strength at the disc's edge (radius + spread),
// fading out over the blur on either side, as a box shadow's blur would.
void paintGlow(QPainter &p, QPointF centre, double radius, double spread, double blur, const QColor &colour,
               double alpha) {
    const double edge = radius + spread;
    const double outer = edge + blur;
    // Without a positive radius there is nothing to fill, and the stops below would divide by
    // zero.
    if (outer <= 0)
        return;
    QRadialGradient gradient(centre, outer);
    auto stop = [&](double r, double strength) {
        gradient.setColorAt(std::clamp(r / outer, 0.0, 1.0), withAlpha(colour, alpha * strength));
    };
    stop(0, 1);
    // A blur wider than the edge would put this stop at a negative radius, so it is held at the
    // centre. With radius 50, spread 2 and blur 24, full strength ends at 28 / 76 ≈ 0.37 and half
    // strength falls at 52 / 76 ≈ 0.68.
    stop(std::max(0.0, edge - blur), 1);
    stop(edge - blur / 2, 0.85);
    stop(edge, 0.5);
    stop(edge + blur / 2, 0.15);
    stop(outer, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(centre, outer, outer);
}

} // namespace

ConnectButtonLayer::ConnectButtonLayer(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

template <typename T> void ConnectButtonLayer::set(T &field, const T &value, bool repaints) {
    if (field == value)
        return;
    // Stored before the signal, so a binding that reacts to it reads the new value.
    field = value;
    emit inputsChanged();
    if (repaints)
        update();
}

// Repaints whatever the kind was, since the new one may read fields whose setters skipped the
// repaint.
void ConnectButtonLayer::setKind(Kind kind) {
    set(m_kind, kind, true);
}
void ConnectButtonLayer::setColor(const QColor &colour) {
    set(m_color, colour, true);
}
void ConnectButtonLayer::setGradientStart(const QColor &colour) {
    set(m_gradientStart, colour, m_kind == Circle);
}
void ConnectButtonLayer::setGradientEnd(const QColor &colour) {
    set(m_gradientEnd, colour, m_kind == Circle);
}
void ConnectButtonLayer::setBorderColor(const QColor &colour) {
    set(m_borderColor, colour, m_kind == Circle);
}
void ConnectButtonLayer::setBorderWidth(double width) {
    set(m_borderWidth, width, m_kind == Circle);
}
void ConnectButtonLayer::setDiameter(double diameter) {
    set(m_diameter, diameter, m_kind == Glow || m_kind == Circle);
}
void ConnectButtonLayer::setSpread(double spread) {
    set(m_spread, spread, m_kind == Glow);
}
void ConnectButtonLayer::setBlur(double blur) {
    set(m_blur, blur, m_kind == Glow);
}

void ConnectButtonLayer::paint(QPainter *painter) {
    ++m_paints;
    emit painted();
    QPainter &p = *painter;
    p.setRenderHint(QPainter::Antialiasing, true);
    const double box = std::min(width(), height());
    const QPointF centre(width() / 2, height() / 2);
    switch (m_kind) {
    case Glow:
        paintGlow(p, centre, m_diameter / 2, m_spread, m_blur, m_color, 1.0);
        return;
    case Circle: {
        const double r = m_diameter / 2;
        paintGlow(p, centre, r, kCircleShadowSpread, kCircleShadowBlur, m_color, kCircleShadowAlpha);
        const QRectF disc(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        QLinearGradient fill(disc.topLeft(), disc.bottomRight());
        fill.setColorAt(0, m_gradientStart);
        fill.setColorAt(1, m_gradientEnd);
        p.setBrush(fill);
        p.setPen(QPen(m_borderColor, m_borderWidth));
        // A pen straddles its path, so the ellipse shrinks by half the border: at width 1.5 the
        // inset is 0.75 and the border's outer rim lands on the diameter.
        const double inset = m_borderWidth / 2;
        p.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
        return;
    }
    case Arc: {
        // Painted at progress 0; QML turns the whole layer, which turns the arc and its sweep
        // gradient together, as both start at the progress angle.
        const auto arc = ConnectButtonLook::arc(box, 0);
        // Centres the box in an item that is not square: at 120 by 100 the box is 100 and the
        // shift is (10, 0).
        const QRectF circle = arc.circle.translated(centre - QPointF(box / 2, box / 2));
        // Qt sweeps counter-clockwise; the arc brightens clockwise from its start.
        QConicalGradient sweep(circle.center(), 0);
        sweep.setColorAt(0, m_color);
        sweep.setColorAt(1, withAlpha(m_color, 0));
        QPen pen(QBrush(sweep), arc.stroke, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, positive being counter-clockwise, so the minus
        // runs it clockwise: a sweep of π/2 becomes -1440.
        p.drawArc(circle, 0, -int(std::lround(arc.sweep * 180 / std::numbers::pi * 16)));
        return;
    }
    }
}
