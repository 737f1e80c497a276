/*
 * Paints the dotted map's overlay: the connection curve, a dot with a label for each placed
 * country group, and a marker at the origin. Setters ignore unchanged values and otherwise call
 * rebuild, as do model changes and resizes. rebuild recomputes the cached curve in m_line,
 * announces the change and schedules a repaint; paint then reads that curve but looks up dot
 * positions afresh. Positions come from MapScreenLayout fractions scaled to the item's size, with
 * a negative x meaning that a code has no place.
 */
#include "features/servers/widgets/server_dots_item.h"

#include "features/servers/models/country_group_model.h"
#include "features/servers/utils/map_screen_layout.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

const QColor kAccent(0xFF3B82F6);
const QColor kGreen(0xFF00E676);

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// A soft glow in place of a gaussian blur of the given sigma: a radial fade to nothing.
void glow(QPainter *p, QPointF at, double radius, double sigma, const QColor &color) {
    // The fade ends two sigmas beyond radius. With radius 16 and sigma 10 it ends at 36, and half
    // the colour's alpha is left at 16 / 36 of the way out.
    const double outer = radius + 2 * sigma;
    QRadialGradient g(at, outer);
    g.setColorAt(0, color);
    g.setColorAt(radius / outer, withAlpha(color, color.alphaF() * 0.5));
    g.setColorAt(1, withAlpha(color, 0));
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawEllipse(at, outer, outer);
}

QFont font(double pixels, int weight) {
    QFont f;
    // Pixel sizes are whole numbers of at least 1, so a request for 9.5 becomes 10.
    f.setPixelSize(qMax(1, qRound(pixels)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace

ServerDotsItem::ServerDotsItem(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ServerDotsItem::setGroups(CountryGroupModel *groups) {
    if (groups == m_groups)
        return;
    // Without this, the previous model's changes would keep triggering rebuilds of this item.
    if (m_groups)
        disconnect(m_groups, nullptr, this, nullptr);
    m_groups = groups;
    if (groups)
        connect(groups, &CountryGroupModel::changed, this, &ServerDotsItem::rebuild);
    emit groupsChanged();
    rebuild();
}

void ServerDotsItem::setSelectedCode(const QString &code) {
    if (code == m_selected)
        return;
    m_selected = code;
    rebuild();
}

void ServerDotsItem::setConnected(bool on) {
    if (on == m_connected)
        return;
    m_connected = on;
    rebuild();
}

void ServerDotsItem::setOpenCode(const QString &code) {
    if (code == m_open)
        return;
    m_open = code;
    rebuild();
}

void ServerDotsItem::setDark(bool dark) {
    if (dark == m_dark)
        return;
    m_dark = dark;
    rebuild();
}

void ServerDotsItem::setOriginCode(const QString &code) {
    if (code == m_origin)
        return;
    m_origin = code;
    rebuild();
}

bool ServerDotsItem::hasOrigin() const {
    return MapScreenLayout::placeOf(m_origin.toUpper()).has_value();
}

QPointF ServerDotsItem::originPoint() const {
    return positionOf(m_origin);
}

QPointF ServerDotsItem::positionOf(const QString &code) const {
    const auto place = MapScreenLayout::placeOf(code.toUpper());
    // Callers test for a negative x to recognise an unplaced code.
    if (!place)
        return {-1, -1};
    return {place->position.x() * width(), place->position.y() * height()};
}

double ServerDotsItem::radiusOf(const QString &code) const {
    if (!m_groups)
        return 0;
    const QString wanted = code.toUpper();
    // Group codes are compared as stored, so they must be upper case to match. A country without a
    // group or without a place has radius 0.
    for (const CountryGroup &g : m_groups->groups())
        if (g.code == wanted && MapScreenLayout::placeOf(g.code))
            return MapScreenLayout::dotRadius(g.count(),
                                              !m_selected.isEmpty() && m_selected.toUpper() == g.code);
    return 0;
}

QPointF ServerDotsItem::linePointAt(double progress) const {
    if (m_line.isEmpty() || m_line.length() <= 0)
        return {-1, -1};
    // A path's percent follows the curve's parameter rather than its length. Converting from
    // length first makes equal steps of progress cover equal distances along the curve.
    return m_line.pointAtPercent(m_line.percentAtLength(std::clamp(progress, 0.0, 1.0) * m_line.length()));
}

QString ServerDotsItem::tapAt(QPointF point) const {
    const QList<CountryGroup> none;
    // Without a model the hit test runs on an empty list and so counts as a tap on empty ground.
    // The result is only returned; m_open changes through setOpenCode.
    const auto hit = MapScreenLayout::hitTest(point, size(), m_groups ? m_groups->groups() : none);
    return MapScreenLayout::afterTap(hit, m_open);
}

void ServerDotsItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Drawing uses the item's own coordinates, so a pure move leaves the curve valid.
    if (newGeometry.size() != oldGeometry.size())
        rebuild();
}

void ServerDotsItem::rebuild() {
    // Cleared first, so the curve disappears as soon as one of the conditions below fails.
    m_line = QPainterPath();
    const QPointF target = positionOf(m_selected);
    if (m_connected && !m_selected.isEmpty() && hasOrigin() && target.x() >= 0) {
        const QPointF from = originPoint();
        m_line.moveTo(from);
        // The curve rises only half as far as its control point: between two ends at y = 200 the
        // control point lies at 170 and the peak at 185.
        m_line.quadTo(MapScreenLayout::controlPoint(from, target), target);
    }
    // Raised before the signal so that listeners already read the new revision.
    ++m_revision;
    emit shownChanged();
    update();
}

void ServerDotsItem::paint(QPainter *p) {
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    // The order sets the layering: the curve lies beneath the dots, and the origin marker is
    // painted last, over both. The marker does not depend on being connected.
    if (!m_line.isEmpty()) {
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(withAlpha(kGreen, 0.2), 10, Qt::SolidLine, Qt::RoundCap));
        p->drawPath(m_line);
        const QRectF span = m_line.boundingRect();
        QLinearGradient stroke(m_line.elementAt(0), m_line.currentPosition());
        // When origin and target are the same place, the gradient's ends would coincide, so a 1 px
        // horizontal one replaces it. This must precede setColorAt, since the assignment discards
        // earlier stops.
        if (span.width() < 1)
            stroke = QLinearGradient(span.left(), 0, span.left() + 1, 0);
        stroke.setColorAt(0, kGreen);
        stroke.setColorAt(1, kAccent);
        p->setPen(QPen(QBrush(stroke), 3, Qt::SolidLine, Qt::RoundCap));
        p->drawPath(m_line);
    }
    if (m_groups)
        for (const CountryGroup &g : m_groups->groups())
            drawDot(p, g);
    if (hasOrigin())
        drawYouMarker(p, originPoint());
}

void ServerDotsItem::drawDot(QPainter *p, const CountryGroup &group) {
    const QPointF at = positionOf(group.code);
    if (at.x() < 0)
        return;
    const QColor color = MapScreenLayout::dotColor(group);
    // The selected code is upper-cased before comparing, whereas m_open must match the group's
    // code exactly.
    const bool selected = !m_selected.isEmpty() && m_selected.toUpper() == group.code;
    const bool tapped = group.code == m_open;
    double r = MapScreenLayout::dotRadius(group.count());
    // The glow is sized before the selection's extra 2 px. Three servers give r = 12 and a glow
    // out to 12 + 4 + 20 = 36, selected or not; a selected disc then grows to 14. Being tapped
    // outranks being selected for the glow's strength.
    glow(p, at, r + 4, 10, withAlpha(color, tapped ? 0.5 : selected ? 0.4 : 0.2));
    if (selected)
        r += 2;
    p->setPen(Qt::NoPen);
    p->setBrush(color);
    p->drawEllipse(at, r, r);
    p->setBrush(QColor(255, 255, 255, int(0.35 * 255)));
    // The highlight is offset up and left in proportion to r, so it keeps its look at each dot
    // size.
    p->drawEllipse(at - QPointF(0.2 * r, 0.2 * r), 0.3 * r, 0.3 * r);
    if (tapped) {
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(QColor(255, 255, 255, int(0.6 * 255)), 2));
        p->drawEllipse(at, r + 5, r + 5);
    }
    drawLabel(p, group, at, r, tapped || selected);
}

void ServerDotsItem::drawLabel(QPainter *p, const CountryGroup &group, QPointF at, double r,
                               bool emphasised) {
    const QString text = MapScreenLayout::labelText(group.code);
    const QString latency = MapScreenLayout::latencyText(group.bestPingMs);
    const QFont textFont = emphasised ? font(11, QFont::Bold) : font(9.5, QFont::Medium);
    const QFontMetricsF metrics(textFont);
    const QFontMetricsF latencyMetrics(font(8, QFont::Medium));
    const double textWidth = metrics.horizontalAdvance(text);
    const double latencyWidth = latency.isEmpty() ? 0 : latencyMetrics.horizontalAdvance(latency);
    const double x = at.x() + r + 5;
    // The text's box is centred vertically on the dot. drawText expects a baseline, so the ascent
    // is added to this top edge below.
    const double y = at.y() - metrics.height() / 2;
    p->setPen(Qt::NoPen);
    p->setBrush(withAlpha(m_dark ? Qt::black : Qt::white, 0.7));
    p->drawRoundedRect(QRectF(x - 4, y - 2, textWidth + latencyWidth + 8, metrics.height() + 4), 4, 4);
    p->setFont(textFont);
    p->setPen(withAlpha(m_dark ? Qt::white : Qt::black, emphasised ? 1.0 : 0.8));
    p->drawText(QPointF(x, y + metrics.ascent()), text);
    if (!latency.isEmpty()) {
        p->setFont(font(8, QFont::DemiBold));
        // Dereferencing is valid here because latencyText returns an empty string when there is no
        // latency.
        p->setPen(*group.bestPingMs < 50 ? kGreen : QColor(0xFFFF9800));
        // Centres the smaller text on the dot: with ascent 8 and descent 2 the baseline lies 3 px
        // below the centre, so the text spans 5 px either way.
        const double baseline = at.y() + (latencyMetrics.ascent() - latencyMetrics.descent()) / 2;
        p->drawText(QPointF(x + textWidth, baseline), latency);
    }
}

void ServerDotsItem::drawYouMarker(QPainter *p, QPointF at) {
    p->setPen(Qt::NoPen);
    p->setBrush(kAccent);
    p->drawEllipse(at, 7, 7);
    p->setBrush(Qt::white);
    p->drawEllipse(at, 3, 3);
    const QString label = QStringLiteral("📍 Tú");
    const QFont f = font(10, QFont::Bold);
    const QFontMetricsF metrics(f);
    const double w = metrics.horizontalAdvance(label);
    const double h = metrics.height();
    p->setBrush(withAlpha(m_dark ? Qt::black : Qt::white, 0.7));
    // The box starts 12 px below the centre, clear of the disc's radius of 7. Its height is the
    // text's plus 4, leaving 2 px above and below the text, which starts at 14.
    p->drawRoundedRect(
        QRectF(QPointF(at.x() - w / 2 - 4, at.y() + 12), QPointF(at.x() + w / 2 + 4, at.y() + 16 + h)), 4, 4);
    p->setFont(f);
    p->setPen(m_dark ? QColor(Qt::white) : withAlpha(Qt::black, 0.87));
    p->drawText(QPointF(at.x() - w / 2, at.y() + 14 + metrics.ascent()), label);
}
