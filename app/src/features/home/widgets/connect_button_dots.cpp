/*
 * Shows a set of moving dots as small child items, each painted once per colour and afterwards
 * only moved, scaled and faded. Changes of kind, progress, pulse or size lead to place(), which
 * asks ConnectButtonLook for the dots' geometry and applies it to a pool of items. The pool is
 * shared by both kinds, so switching kind recolours and reuses the same items.
 */
#include "features/home/widgets/connect_button_dots.h"

#include "features/home/utils/connect_button_look.h"

#include <QPainter>
#include <QQuickPaintedItem>

#include <algorithm>

namespace {

// The largest radius a dot takes (particles: 2 + 1.5), and its square with a pixel for the soft
// edge.
constexpr double kLargest = 3.5;
// The disc is 7 px across and the square 9, leaving one pixel on each side.
constexpr double kDotBox = 2 * kLargest + 2;

} // namespace

// One dot: a disc of the largest radius in the middle of its square, painted once per colour;
// a frame scales it to its radius and fades it with its opacity, which draws nothing anew.
class ConnectButtonDot : public QQuickPaintedItem {
public:
    explicit ConnectButtonDot(QQuickItem *parent) : QQuickPaintedItem(parent) {
        setAntialiasing(true);
        setSize(QSizeF(kDotBox, kDotBox));
        setTransformOrigin(Center);
    }

    void setColour(const QColor &colour) {
        // place() passes the colour on every frame; without this return each frame would repaint
        // every visible dot.
        if (colour == m_colour)
            return;
        m_colour = colour;
        update();
    }

    void paint(QPainter *painter) override {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_colour);
        painter->drawEllipse(QPointF(kDotBox / 2, kDotBox / 2), kLargest, kLargest);
    }

private:
    QColor m_colour;
};

ConnectButtonDots::ConnectButtonDots(QQuickItem *parent) : QQuickItem(parent) {}

void ConnectButtonDots::setKind(Kind kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit inputsChanged();
    place();
}

void ConnectButtonDots::setProgress(double progress) {
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit inputsChanged();
    place();
}

void ConnectButtonDots::setPulse(double pulse) {
    if (pulse == m_pulse)
        return;
    m_pulse = pulse;
    emit inputsChanged();
    // The dot ring does not use the pulse, so its dots stay put and the count does not rise. The
    // stored value is picked up when the kind changes to particles.
    if (m_kind == Particles)
        place();
}

void ConnectButtonDots::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Dots are positioned relative to this item, so moving it without resizing needs no new
    // placement.
    if (newGeometry.size() != oldGeometry.size())
        place();
}

void ConnectButtonDots::place() {
    const double box = std::min(width(), height());
    // With no area yet, the dots and the count stay as they are; the size change that follows
    // places them.
    if (box <= 0)
        return;
    const QList<ConnectButtonLook::Dot> dots = m_kind == DotRing
                                                   ? ConnectButtonLook::dotRing(box, m_progress)
                                                   : ConnectButtonLook::particles(box, m_progress, m_pulse);
    const QColor colour = m_kind == DotRing ? ConnectButtonLook::kBlue : ConnectButtonLook::kGreen;
    // Centres the square in the item and shifts by half a dot's box, because setPosition() takes a
    // top-left corner. In a 200 by 100 item the origin is (45.5, -4.5), so a dot centred at (50,
    // 50) has its middle at (100, 50).
    const QPointF origin(width() / 2 - box / 2 - kDotBox / 2, height() / 2 - box / 2 - kDotBox / 2);
    // The pool only grows; surplus dots are hidden below and reused later. This item is their
    // parent and owns them, so the vector holds plain pointers.
    while (m_dots.size() < std::size_t(dots.size()))
        m_dots.push_back(new ConnectButtonDot(this));
    for (std::size_t i = 0; i < m_dots.size(); ++i) {
        ConnectButtonDot *dot = m_dots[i];
        const bool used = i < std::size_t(dots.size());
        dot->setVisible(used);
        if (!used)
            continue;
        const ConnectButtonLook::Dot &d = dots[qsizetype(i)];
        dot->setPosition(origin + d.centre);
        dot->setOpacity(std::clamp(d.alpha, 0.0, 1.0));
        // Scaling works about the item's centre, so the radius never shifts the dot: a radius of
        // 1.75 is a scale of 0.5.
        dot->setScale(d.radius / kLargest);
        dot->setColour(colour);
    }
    ++m_paints;
    emit painted();
}
