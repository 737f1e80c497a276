/*
 * Draws a download and an upload curve with axis labels, shaded areas, shadows and a tooltip at a
 * touched x. New data first captures the shape now on screen, then a timer moves a progress value
 * to 1 while paint() blends the captured samples and scale into the new ones. Out of sight, a
 * change only marks the picture stale, and the return to view catches up with a repaint. Touch
 * results come from the new data at once, not from the blend.
 */
#include "features/home/widgets/speed_chart.h"

#include "features/home/utils/motion_curves.h"
#include "features/home/utils/speed_chart_model.h"
#include "shared/widgets/window_sight.h"

#include <QFontMetricsF>
#include <QJSValue>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>

namespace Chart = SpeedChartModel;

namespace {

// Replaces the colour's alpha outright, so callers pass the final opacity.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

QFont chartFont(int pixelSize, int weight = QFont::Normal) {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The curve's shadow in place of a blur: a faint band hanging under the curve (0–8 px at 5 %)
// with a denser core (2.5–5.5 px at 10 %), as the curve widened and moved 4 px down would look.
// The bands are filled without antialiasing: blending translucent antialiased edges costs the
// raster engine several times the rest of the chart (it hands each batch of edge spans to its
// thread pool), and at 5–10 % the stair steps of an aliased edge do not show.
void drawShadow(QPainter &p, const QPolygonF &line, const QColor &colour) {
    // Runs forward along the curve's upper copy and back along the lower one, so the outline
    // closes without crossing itself.
    const auto band = [&line](double top, double bottom) {
        QPolygonF polygon;
        polygon.reserve(2 * line.size());
        for (const QPointF &point : line)
            polygon.append(point + QPointF(0, top));
        for (auto point = line.crbegin(); point != line.crend(); ++point)
            polygon.append(*point + QPointF(0, bottom));
        return polygon;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour, 0.05));
    p.drawPolygon(band(0, 8));
    p.setBrush(withAlpha(colour, 0.1));
    // Lies on top of the wider band, so the core's opacity adds up to 1 - 0.95 · 0.9 = 14.5 %.
    p.drawPolygon(band(2.5, 5.5));
    p.restore();
}

QList<double> toDoubles(const QList<qreal> &values) {
    return QList<double>(values.begin(), values.end());
}

// QML may hand over a JavaScript array, a typed list or a list of variants. The first is
// unwrapped, the typed list is returned as it is, and other lists are converted element by
// element; a value that is no list gives an empty series.
QList<qreal> seriesOf(QVariant value) {
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (value.metaType() == QMetaType::fromType<QList<qreal>>())
        return value.value<QList<qreal>>();
    QList<qreal> series;
    for (const QVariant &element : value.toList())
        series.append(element.toDouble());
    return series;
}

} // namespace

SpeedChart::SpeedChart(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_sight(new WindowSight(*this, this)) {
    setAntialiasing(true);
    m_beat.setInterval(kFrameInterval);
    // Each beat counts as one fixed step, whatever time has passed, so late beats lengthen the
    // morph instead of skipping part of it.
    connect(&m_beat, &FrameBeat::timeout, this, [this] { advance(kStepLength); });
    connect(m_sight, &WindowSight::seenChanged, this, &SpeedChart::seenChanged);
}

void SpeedChart::setDownload(const QList<qreal> &series) {
    if (series == m_download)
        return;
    // Taken before m_download changes, because the shown shape is a blend towards the current
    // data. In the middle of a morph this captures the half-moved shape, so the next morph goes on
    // from there without a jump.
    m_fromDownload = shownSeries(true);
    m_fromUpload = shownSeries(false);
    m_fromMaxY = shownMaxY();
    m_download = series;
    dataArrived();
}

void SpeedChart::setDownloadValue(const QVariant &series) {
    setDownload(seriesOf(series));
}

void SpeedChart::setUploadValue(const QVariant &series) {
    setUpload(seriesOf(series));
}

void SpeedChart::setUpload(const QList<qreal> &series) {
    if (series == m_upload)
        return;
    // The download is captured too, though only the upload changes: both curves share one
    // progress, and its restart would otherwise replay the download's last move.
    m_fromDownload = shownSeries(true);
    m_fromUpload = shownSeries(false);
    m_fromMaxY = shownMaxY();
    m_upload = series;
    dataArrived();
}

void SpeedChart::dataArrived() {
    // Kept from before the progress is reset, so data that arrives during a morph restarts it
    // without another morphingChanged.
    const bool wasMorphing = morphing();
    // The first curves appear in place: there is no old shape to move from. Nobody sees a morph
    // of a chart out of sight either.
    m_morph = m_fromDownload.size() < Chart::kMinSamples || !m_sight->seen() ? 1 : 0;
    emit dataChanged();
    // The touched points are worked out from the data, so they change even when the touch stays
    // put.
    emit touchChanged();
    if (wasMorphing != morphing())
        emit morphingChanged();
    updateTimer();
    // A morph's first step draws the new data; until then the old shape stands.
    if (!morphing())
        repaint();
}

void SpeedChart::repaint() {
    if (m_sight->seen()) {
        m_stale = false;
        update();
    } else {
        m_stale = true;
    }
}

void SpeedChart::seenChanged() {
    if (!m_sight->seen() && morphing()) {
        // A morph that goes out of sight jumps to its end, which lets the timer stop. Its last
        // frame was not drawn, so the picture is stale.
        m_morph = 1;
        emit morphingChanged();
        m_stale = true;
    }
    updateTimer();
    if (m_sight->seen() && m_stale)
        repaint();
}

void SpeedChart::setLabelColor(const QColor &colour) {
    if (colour == m_labelColor)
        return;
    m_labelColor = colour;
    emit colorsChanged();
    repaint();
}

void SpeedChart::setCardColor(const QColor &colour) {
    if (colour == m_cardColor)
        return;
    m_cardColor = colour;
    emit colorsChanged();
    repaint();
}

void SpeedChart::setSurfaceColor(const QColor &colour) {
    if (colour == m_surfaceColor)
        return;
    m_surfaceColor = colour;
    emit colorsChanged();
    repaint();
}

void SpeedChart::setBorderColor(const QColor &colour) {
    if (colour == m_borderColor)
        return;
    m_borderColor = colour;
    emit colorsChanged();
    repaint();
}

// A negative x means no touch: touched() then returns nothing, and paint() leaves out the markers
// and the tooltip.
void SpeedChart::setTouchX(double x) {
    if (x == m_touchX)
        return;
    m_touchX = x;
    emit touchChanged();
    repaint();
}

bool SpeedChart::active() const {
    return m_sight->active();
}

void SpeedChart::setActive(bool active) {
    if (active == m_sight->active())
        return;
    m_sight->setActive(active);
    emit activeChanged();
}

// The shorter of the two windowed series counts, so paint() draws nothing until both have enough
// samples.
int SpeedChart::sampleCount() const {
    return int(
        std::min(Chart::window(toDoubles(m_download)).size(), Chart::window(toDoubles(m_upload)).size()));
}

double SpeedChart::maxY() const {
    return Chart::maxY(Chart::window(toDoubles(m_download)), Chart::window(toDoubles(m_upload)));
}

QList<double> SpeedChart::shownSeries(bool download) const {
    const QList<double> to = Chart::window(toDoubles(download ? m_download : m_upload));
    if (m_morph >= 1)
        return to;
    const QList<double> &from = download ? m_fromDownload : m_fromUpload;
    const double e = MotionCurves::easeInOut(m_morph);
    // The result has the new series' length. Samples past the old end start from the old last
    // value, and with no old samples the new ones stand still: old {10, 20} and new {30, 40, 50}
    // at e = 0.5 give 20, 30 and 35.
    QList<double> shown(to.size());
    for (qsizetype i = 0; i < to.size(); ++i) {
        const double start = i < from.size() ? from[i] : (from.isEmpty() ? to[i] : from.last());
        shown[i] = start + e * (to[i] - start);
    }
    return shown;
}

double SpeedChart::shownMaxY() const {
    const double to = maxY();
    if (m_morph >= 1)
        return to;
    // Eased like the samples, so the scale and the curves move in step.
    return m_fromMaxY + MotionCurves::easeInOut(m_morph) * (to - m_fromMaxY);
}

void SpeedChart::advance(int ms) {
    if (!morphing() || ms <= 0)
        return;
    m_morph = std::min(1.0, m_morph + double(ms) / kMorphLength);
    // A timer that fires a little early must not leave a sliver of a step for one more frame.
    if (1 - m_morph < 0.5 / kMorphSteps)
        m_morph = 1;
    // The last step is drawn as well, which leaves the curves resting exactly on the new data.
    repaint();
    if (!morphing()) {
        emit morphingChanged();
        updateTimer();
    }
}

void SpeedChart::updateTimer() {
    const bool run = m_sight->seen() && morphing();
    // FrameBeat::start() on a running beat would clear its target and arm it again, so only a real
    // change gets through.
    if (run == m_beat.isActive())
        return;
    if (run)
        m_beat.start();
    else
        m_beat.stop();
}

void SpeedChart::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        m_sight->refresh();
        // The second, queued refresh runs after the change has been handled, when the item's
        // window can be read in its settled state.
        QMetaObject::invokeMethod(m_sight, &WindowSight::refresh, Qt::QueuedConnection);
    }
}

void SpeedChart::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_sight->refresh();
        // The plot's size sets where the samples lie, so a resize moves the touched points.
        emit touchChanged();
    }
}

QRectF SpeedChart::plot() const {
    // The left and bottom strips are kept for the labels. An item smaller than the strips gets an
    // empty plot, not one of negative size.
    return QRectF(kLeftStrip, 0, std::max(0.0, width() - kLeftStrip), std::max(0.0, height() - kBottomStrip));
}

QList<QPointF> SpeedChart::pixelPoints(const QList<double> &values, double maxY) const {
    const QRectF area = plot();
    QList<QPointF> points;
    const qsizetype n = values.size();
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // Samples spread evenly from edge to edge: five across 200 px lie 50 px apart. A single
        // sample sits at the left edge, which avoids dividing by zero.
        const double x = area.left() + (n > 1 ? area.width() * double(i) / double(n - 1) : 0);
        // y grows downwards, so the height is taken off the bottom: 25 of 100 in a plot 80 px high
        // lies 20 px above it. Values outside the scale are held at the plot's edge.
        const double y = area.bottom() - area.height() * std::clamp(values[i] / maxY, 0.0, 1.0);
        points.append({x, y});
    }
    return points;
}

QList<SpeedChart::Touched> SpeedChart::touched() const {
    QList<Touched> out;
    if (m_touchX < 0 || sampleCount() < Chart::kMinSamples)
        return out;
    const double top = maxY();
    // Download comes first, and paint() relies on that order: the tooltip hangs on the first hit,
    // and line i takes the colour of hit i.
    for (bool download : {true, false}) {
        const QList<double> values = Chart::window(toDoubles(download ? m_download : m_upload));
        const QList<QPointF> points = pixelPoints(values, top);
        QList<double> xs;
        for (const QPointF &p : points)
            xs << p.x();
        const int index = Chart::nearestIndex(xs, m_touchX);
        if (index >= 0)
            out.append({index, download, points[index], values[index]});
    }
    return out;
}

QStringList SpeedChart::tooltipLines() const {
    QStringList lines;
    for (const Touched &t : touched()) {
        lines << (t.download ? QStringLiteral("Desc") : QStringLiteral("Sub")) + QStringLiteral(": ") +
                     QString::number(t.value, 'f', 1) + QStringLiteral(" Mbps");
    }
    return lines;
}

// Keeps each label's layout between paints. The text alone is the key because these labels share
// the 9 px font; paint() must set that same font, or the layout is done again.
const QStaticText &SpeedChart::label(const QString &text) {
    auto found = m_labels.find(text);
    if (found == m_labels.end()) {
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), chartFont(9));
        found = m_labels.insert(text, laidOut);
    }
    return *found;
}

void SpeedChart::paint(QPainter *painter) {
    ++m_paints;
    emit painted();
    // Also guards the code below, which divides by n - 1 and takes the first and last points, so
    // kMinSamples must stay at 2 or more.
    if (sampleCount() < Chart::kMinSamples)
        return;
    QPainter &p = *painter;
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area = plot();
    const double top = shownMaxY();
    const int n = sampleCount();

    // Left labels, right-aligned 4 px clear of the plot and centred on their value's line.
    p.setFont(chartFont(9));
    p.setPen(withAlpha(m_labelColor, 0.5));
    for (int value : Chart::leftLabels(maxY())) {
        // The label values come from the new scale but are placed on the blended one, so they
        // glide during a morph: with the top halfway from 100 to 200, the label 100 sits at two
        // thirds of the height.
        const double y = area.bottom() - area.height() * value / top;
        const QStaticText &text = label(QString::number(value));
        p.drawStaticText(QPointF(kLeftStrip - 4 - text.size().width(), y - text.size().height() / 2), text);
    }
    // Bottom labels, centred under their x.
    p.setPen(withAlpha(m_labelColor, 0.4));
    for (const auto &bottom : Chart::bottomLabels(n)) {
        const double x = area.left() + area.width() * bottom.x / double(n - 1);
        QRectF box(x - 20, area.bottom() + 2, 40, kBottomStrip - 2);
        // Keeps the outer labels inside the item: in a width of 300, a label at x = 300 would span
        // 280 to 320 and is moved to start at 260.
        box.moveLeft(std::clamp(box.left(), 0.0, width() - box.width()));
        const QStaticText &text = label(bottom.text);
        p.drawStaticText(QPointF(box.center().x() - text.size().width() / 2, box.top()), text);
    }

    p.save();
    // Keeps the shadow, which hangs up to 8 px below the curve, out of the bottom labels.
    p.setClipRect(area);
    for (bool download : {true, false}) {
        const QColor colour = download ? kDownload : kUpload;
        const QList<QPointF> points = pixelPoints(shownSeries(download), top);
        QPainterPath curve(points.first());
        for (const auto &piece : Chart::smoothCurve(points))
            curve.cubicTo(piece.control1, piece.control2, piece.end);

        // One flattening of the curve serves the area and the shadow.
        const QPolygonF line = curve.toSubpathPolygons().value(0);

        // The area is filled without antialiasing: its one slanted edge runs along the curve,
        // under the line drawn next, and the flattening stays within half a pixel of the curve,
        // well inside the line's width. Antialiased, the fill cost a third of the chart's paint.
        QPolygonF fill = line;
        // The right corner comes first, so the outline carries on from the curve's end, along the
        // bottom and back to its start.
        fill << QPointF(line.last().x(), area.bottom()) << QPointF(line.first().x(), area.bottom());
        // Spans the whole plot, not the curve's own height, so a curve at mid-height starts its
        // shade at 8 %, not 25 %.
        QLinearGradient shade(0, area.top(), 0, area.bottom());
        shade.setColorAt(0, withAlpha(colour, 0.25));
        shade.setColorAt(0.5, withAlpha(colour, 0.08));
        shade.setColorAt(1, withAlpha(colour, 0));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPolygon(fill);
        p.setRenderHint(QPainter::Antialiasing, true);

        drawShadow(p, line, colour);

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(curve);

        p.setPen(QPen(m_cardColor, 2));
        p.setBrush(colour);
        p.drawEllipse(points.last(), 3.5, 3.5);
    }
    p.restore();

    // Comes after the clip is lifted, since a marker at the first or last sample is centred on the
    // plot's edge and would lose half its disc.
    const QList<Touched> hits = touched();
    if (hits.isEmpty())
        return;
    QPen dash(withAlpha(m_labelColor, 0.2), 1);
    // Dash lengths are multiples of the pen's width, here 1, so this gives 4 px on and 4 px off.
    dash.setDashPattern({4, 4});
    for (const Touched &t : hits) {
        p.setPen(dash);
        p.drawLine(QPointF(t.point.x(), area.top()), QPointF(t.point.x(), area.bottom()));
        p.setPen(QPen(m_cardColor, 2));
        p.setBrush(t.download ? kDownload : kUpload);
        p.drawEllipse(t.point, 4, 4);
    }
    const QStringList lines = tooltipLines();
    const QFont font = chartFont(11, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    double textWidth = 0;
    for (const QString &line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Leaves 10 px on either side of the text. At the 120 px limit a row is 100 px wide, and
    // longer text is elided below.
    const double boxWidth = std::min(120.0, textWidth + 20);
    const double boxHeight = metrics.height() * lines.size() + 12;
    const QPointF anchor = hits.first().point;
    // The inner max keeps the clamp's upper bound from falling below its lower one when the item
    // is narrower than the box.
    double left = std::clamp(anchor.x() - boxWidth / 2, 0.0, std::max(0.0, width() - boxWidth));
    // Placed 16 px above the point, or below it if that would leave the top. For a point at y = 30
    // and a box 40 high, -26 becomes 46, and an item 80 high pulls it up to 40.
    double boxTop = anchor.y() - 16 - boxHeight;
    if (boxTop < 0)
        boxTop = std::min(anchor.y() + 16, height() - boxHeight);
    const QRectF box(left, boxTop, boxWidth, boxHeight);
    p.setPen(QPen(m_borderColor, 1));
    p.setBrush(withAlpha(m_surfaceColor, 0.95));
    p.drawRoundedRect(box, 10, 10);
    p.setFont(font);
    // The lines were built from the same touch and data as hits, so one index serves both.
    for (int i = 0; i < lines.size(); ++i) {
        p.setPen(hits[i].download ? kDownload : kUpload);
        const QRectF row(box.left() + 10, box.top() + 6 + i * metrics.height(), box.width() - 20,
                         metrics.height());
        p.drawText(row, Qt::AlignHCenter | Qt::AlignVCenter,
                   metrics.elidedText(lines[i], Qt::ElideRight, row.width()));
    }
}
