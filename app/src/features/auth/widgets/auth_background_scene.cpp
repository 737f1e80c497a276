#include "features/auth/widgets/auth_background_scene.h"

#include "features/auth/widgets/auth_background_geometry.h"
#include "features/auth/widgets/auth_palette.h"
#include "shared/widgets/window_sight.h"

#include <QImage>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using AuthBackgroundGeometry::Glow;

constexpr int kDotTextureSide = 16;
// The fill and the glows are smooth: a texture at a quarter of the size, stretched, looks the same.
constexpr int kBackdropScale = 4;
// The welcome page's own vertical gradient.
constexpr QRgb kWelcomeTop = 0xFF0D0B2E;
constexpr QRgb kWelcomeMiddle = 0xFF1A0A3E;
constexpr double kWelcomeMiddleAt = 0.45;
// The mesh's cells are square, a tenth of the width across (the glows' radii follow the width, so
// the error below holds at every size). With a line through each glow's centre and through the
// fill's bend, a cell's interpolated colour strays from the exact one by about a level at most
// (the 8-bit vertex colours included); without them, or with larger cells, the glows' rings turn
// visibly into polygons.
constexpr double kMeshCellOfWidth = 0.1;
// A cap on the cells across either side, so a very large window stays within 16-bit indices.
constexpr int kMaxMeshCells = 160;

struct FillStop {
    double at;
    QRgb color;
};

// The fill's gradient stops, from its start to its end (none for NoFill).
QList<FillStop> fillStops(AuthBackgroundScene::Fill fill) {
    switch (fill) {
    case AuthBackgroundScene::DiagonalFill:
        return {
            {0, AuthPalette::kBackground}, {0.5, AuthPalette::kBackgroundMid}, {1, AuthPalette::kBackground}};
    case AuthBackgroundScene::WelcomeFill:
        return {{0, kWelcomeTop}, {kWelcomeMiddleAt, kWelcomeMiddle}, {1, AuthPalette::kBackground}};
    case AuthBackgroundScene::NoFill:
        break;
    }
    return {};
}

// The fill's axis in an area of `size`: the diagonal from the top-left to the bottom-right corner,
// or the vertical from the top to the bottom.
QLineF fillAxis(AuthBackgroundScene::Fill fill, const QSizeF &size) {
    return fill == AuthBackgroundScene::DiagonalFill
               ? QLineF(QPointF(0, 0), QPointF(size.width(), size.height()))
               : QLineF(QPointF(0, 0), QPointF(0, size.height()));
}

QImage dotImage() {
    QImage image(kDotTextureSide, kDotTextureSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AuthPalette::accent());
    painter.drawEllipse(QRectF(0.5, 0.5, kDotTextureSide - 1, kDotTextureSide - 1));
    return image;
}

// Lines at most `cell` apart from 0 to `length`, both ends included, and one at each of `through`
// (kept inside): a glow's centre on a vertex keeps the cone's tip sharp, and a fill stop on a line
// keeps the gradient's bend where it is.
std::vector<float> meshLines(double length, double cell, std::initializer_list<double> through) {
    const int cells = std::clamp(int(std::ceil(length / cell)), 1, kMaxMeshCells);
    std::vector<float> lines;
    lines.reserve(size_t(cells) + 1 + through.size());
    for (int i = 0; i <= cells; ++i)
        lines.push_back(float(length * i / cells));
    for (const double at : through)
        lines.push_back(float(std::clamp(at, 0.0, length)));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The node tree: the backdrop, then one opacity node with its dot per particle. Every dot draws
// the one dot texture, so a renderer can draw them together.
class SceneRoot : public QSGNode {
public:
    ~SceneRoot() override { delete dotTexture; }

    // The software renderer draws the fill and the glows as one stretched texture (it cannot draw
    // a mesh); the others as one mesh of vertex colours.
    QSGImageNode *backdrop = nullptr;
    QSGGeometryNode *mesh = nullptr;
    QSizeF backdropSize;
    QPointF glowAt[2];
    QSGTexture *dotTexture = nullptr;
    struct Dot {
        QSGOpacityNode *opacity;
        QSGImageNode *image;
    };
    std::vector<Dot> dots;
};

} // namespace

QRgb AuthBackgroundScene::backdropColorAt(const QPointF &at, const QSizeF &size, Fill fill,
                                          const Glow *glows) {
    // Premultiplied, in floating point until the end.
    double r = 0, g = 0, b = 0, a = 0;
    const QList<FillStop> stops = fillStops(fill);
    if (!stops.isEmpty()) {
        const QLineF axis = fillAxis(fill, size);
        const QPointF along = axis.p2() - axis.p1();
        const double t = std::clamp(
            QPointF::dotProduct(at - axis.p1(), along) / QPointF::dotProduct(along, along), 0.0, 1.0);
        qsizetype next = 1;
        while (next < stops.size() - 1 && stops.at(next).at < t)
            ++next;
        const FillStop &from = stops.at(next - 1);
        const FillStop &to = stops.at(next);
        const double f = (t - from.at) / (to.at - from.at);
        r = qRed(from.color) + f * (qRed(to.color) - qRed(from.color));
        g = qGreen(from.color) + f * (qGreen(to.color) - qGreen(from.color));
        b = qBlue(from.color) + f * (qBlue(to.color) - qBlue(from.color));
        a = 255;
    }
    for (int i = 0; glows && i < 2; ++i) {
        const double distance = QLineF(glows[i].centre, at).length();
        const double alpha = glows[i].color.alphaF() * std::max(0.0, 1 - distance / glows[i].radius);
        r = r * (1 - alpha) + glows[i].color.red() * alpha;
        g = g * (1 - alpha) + glows[i].color.green() * alpha;
        b = b * (1 - alpha) + glows[i].color.blue() * alpha;
        a = a * (1 - alpha) + 255 * alpha;
    }
    return qRgba(qRound(r), qRound(g), qRound(b), qRound(a));
}

QImage AuthBackgroundScene::backdropImage(const QSizeF &size, Fill fill, const Glow *glows, int scale) {
    const QSize scaled(qMax(1, qCeil(size.width() / scale)), qMax(1, qCeil(size.height() / scale)));
    const QList<FillStop> stops = fillStops(fill);
    QImage image(scaled, stops.isEmpty() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (stops.isEmpty())
        image.fill(Qt::transparent);
    QPainter painter(&image);
    // Painted in the item's own coordinates, so the diagonal keeps its corner-to-corner axis.
    painter.scale(scaled.width() / size.width(), scaled.height() / size.height());
    const QRectF area(QPointF(0, 0), size);
    if (!stops.isEmpty()) {
        const QLineF axis = fillAxis(fill, size);
        QLinearGradient gradient(axis.p1(), axis.p2());
        for (const FillStop &stop : stops)
            gradient.setColorAt(stop.at, QColor::fromRgba(stop.color));
        painter.fillRect(area, gradient);
    }
    if (glows) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 2; ++i) {
            QRadialGradient gradient(glows[i].centre, glows[i].radius);
            QColor rim = glows[i].color;
            rim.setAlpha(0);
            gradient.setColorAt(0, glows[i].color);
            gradient.setColorAt(1, rim);
            painter.setBrush(gradient);
            painter.drawEllipse(glows[i].centre, glows[i].radius, glows[i].radius);
        }
    }
    return image;
}

void AuthBackgroundScene::buildBackdropMesh(QSGGeometry &geometry, const QSizeF &size, Fill fill,
                                            const Glow *glows) {
    const bool vertical = fill == WelcomeFill;
    const double cell = kMeshCellOfWidth * size.width();
    const std::vector<float> xs =
        glows ? meshLines(size.width(), cell, {glows[0].centre.x(), glows[1].centre.x()})
              : meshLines(size.width(), cell, {});
    const std::vector<float> ys =
        glows ? meshLines(size.height(), cell,
                          {glows[0].centre.y(), glows[1].centre.y(),
                           vertical ? kWelcomeMiddleAt * size.height() : 0.0})
              : meshLines(size.height(), cell, {vertical ? kWelcomeMiddleAt * size.height() : 0.0});
    const int columns = int(xs.size());
    const int rows = int(ys.size());
    const int vertices = columns * rows;
    const int indices = (columns - 1) * (rows - 1) * 6;
    if (geometry.vertexCount() != vertices || geometry.indexCount() != indices) {
        geometry.allocate(vertices, indices);
        quint16 *index = geometry.indexDataAsUShort();
        for (int row = 0; row + 1 < rows; ++row) {
            for (int column = 0; column + 1 < columns; ++column) {
                const auto topLeft = quint16(row * columns + column);
                const auto bottomLeft = quint16(topLeft + columns);
                for (const quint16 corner : {topLeft, quint16(topLeft + 1), bottomLeft, quint16(topLeft + 1),
                                             quint16(bottomLeft + 1), bottomLeft})
                    *index++ = corner;
            }
        }
    }
    QSGGeometry::ColoredPoint2D *vertex = geometry.vertexDataAsColoredPoint2D();
    for (const float y : ys) {
        for (const float x : xs) {
            const QRgb color = backdropColorAt(QPointF(x, y), size, fill, glows);
            (vertex++)->set(x, y, uchar(qRed(color)), uchar(qGreen(color)), uchar(qBlue(color)),
                            uchar(qAlpha(color)));
        }
    }
}

AuthBackgroundScene::AuthBackgroundScene(QQuickItem *parent)
    : QQuickItem(parent), m_sight(new WindowSight(*this, this)) {
    setFlag(ItemHasContents, true);
    connect(&m_timer, &QTimer::timeout, this, &AuthBackgroundScene::tick);
    connect(m_sight, &WindowSight::seenChanged, this, &AuthBackgroundScene::updateRunning);
}

AuthBackgroundScene::~AuthBackgroundScene() = default;

void AuthBackgroundScene::setProgress(qreal progress) {
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void AuthBackgroundScene::setParticleCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    regenerate();
}

void AuthBackgroundScene::setParticleSeed(int seed) {
    if (seed == m_seed)
        return;
    m_seed = seed;
    regenerate();
}

void AuthBackgroundScene::setCycleDuration(int ms) {
    if (ms == m_cycleMs)
        return;
    m_cycleMs = ms;
    emit cycleDurationChanged();
    updateRunning();
}

void AuthBackgroundScene::setFill(Fill fill) {
    if (fill == m_fill)
        return;
    m_fill = fill;
    m_rebuild = true;
    emit fillChanged();
    update();
}

void AuthBackgroundScene::setDrawGlows(bool draw) {
    if (draw == m_drawGlows)
        return;
    m_drawGlows = draw;
    m_rebuild = true;
    emit drawGlowsChanged();
    update();
}

bool AuthBackgroundScene::active() const {
    return m_sight->active();
}

void AuthBackgroundScene::setActive(bool active) {
    if (active == m_sight->active())
        return;
    m_sight->setActive(active);
    emit activeChanged();
}

void AuthBackgroundScene::regenerate() {
    m_particles = generateAuthParticles(m_count, std::uint64_t(std::uint32_t(m_seed)));
    m_rebuild = true;
    emit particlesChanged();
    update();
}

int AuthBackgroundScene::frameInterval() const {
    // The renderer this process will draw with (or draws with already): only the software one
    // repaints just the rectangles that changed.
    return QQuickWindow::graphicsApi() == QSGRendererInterface::Software ? kFrameInterval
                                                                         : kWholeWindowFrameInterval;
}

void AuthBackgroundScene::updateRunning() {
    const bool run = m_sight->seen() && m_cycleMs > 0;
    if (run == m_timer.isActive())
        return;
    if (run) {
        m_sinceTick.start();
        m_timer.start(frameInterval());
    } else {
        m_timer.stop();
    }
    emit animatingChanged();
}

void AuthBackgroundScene::tick() {
    const double step = double(m_sinceTick.restart()) / m_cycleMs;
    setProgress(AuthBackgroundGeometry::wrapUnit(m_progress + step));
}

void AuthBackgroundScene::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        m_sight->refresh();
        // The window pointer settles after the change is announced.
        QMetaObject::invokeMethod(m_sight, &WindowSight::refresh, Qt::QueuedConnection);
    }
}

void AuthBackgroundScene::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_sight->refresh();
        update();
    }
}

void AuthBackgroundScene::releaseResources() {
    m_rebuild = true;
}

QSGNode *AuthBackgroundScene::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *root = static_cast<SceneRoot *>(old);
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0 || !window()) {
        delete root;
        return nullptr;
    }
    if (root && m_rebuild) {
        delete root;
        root = nullptr;
    }
    if (!root) {
        root = new SceneRoot;
        root->setFlag(QSGNode::OwnedByParent, true);
        if (m_fill != NoFill || m_drawGlows) {
            if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
                root->backdrop = window()->createImageNode();
                root->backdrop->setOwnsTexture(true);
                root->backdrop->setFiltering(QSGTexture::Linear);
                root->appendChildNode(root->backdrop);
            } else {
                auto *mesh = new QSGGeometryNode;
                auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                                 QSGGeometry::UnsignedShortType);
                geometry->setDrawingMode(QSGGeometry::DrawTriangles);
                mesh->setGeometry(geometry);
                mesh->setFlag(QSGNode::OwnsGeometry);
                auto *material = new QSGVertexColorMaterial;
                // Over a fill the mesh is opaque: drawn in the renderer's opaque pass, it hides
                // whatever lies under it instead of blending over it.
                material->setFlag(QSGMaterial::Blending, m_fill == NoFill);
                mesh->setMaterial(material);
                mesh->setFlag(QSGNode::OwnsMaterial);
                root->mesh = mesh;
                root->appendChildNode(mesh);
            }
        }
        root->dotTexture = window()->createTextureFromImage(dotImage());
        root->dots.reserve(size_t(m_particles.size()));
        for (qsizetype i = 0; i < m_particles.size(); ++i) {
            auto *opacity = new QSGOpacityNode;
            QSGImageNode *image = window()->createImageNode();
            image->setTexture(root->dotTexture);
            image->setFiltering(QSGTexture::Linear);
            opacity->appendChildNode(image);
            root->appendChildNode(opacity);
            root->dots.push_back({opacity, image});
        }
        m_rebuild = false;
    }

    if (root->backdrop || root->mesh) {
        const Glow glows[2] = {AuthBackgroundGeometry::firstGlow(w, h, m_progress),
                               AuthBackgroundGeometry::secondGlow(w, h, m_progress)};
        bool drifted = false;
        for (int i = 0; i < 2 && m_drawGlows; ++i) {
            const QPointF moved = glows[i].centre - root->glowAt[i];
            drifted = drifted || qAbs(moved.x()) >= kGlowStep || qAbs(moved.y()) >= kGlowStep;
        }
        if (drifted || root->backdropSize != size()) {
            root->backdropSize = size();
            root->glowAt[0] = glows[0].centre;
            root->glowAt[1] = glows[1].centre;
            const Glow *drawn = m_drawGlows ? glows : nullptr;
            if (root->mesh) {
                buildBackdropMesh(*root->mesh->geometry(), size(), m_fill, drawn);
                root->mesh->markDirty(QSGNode::DirtyGeometry);
            } else {
                root->backdrop->setTexture(
                    window()->createTextureFromImage(backdropImage(size(), m_fill, drawn, kBackdropScale)));
                root->backdrop->setRect(0, 0, w, h);
            }
        }
    }
    for (size_t i = 0; i < root->dots.size(); ++i) {
        const AuthParticle &particle = m_particles.at(qsizetype(i));
        const auto frame = AuthBackgroundGeometry::particleAt(particle, m_progress);
        root->dots[i].image->setRect(QRectF(frame.x * w - particle.size, frame.y * h - particle.size,
                                            2 * particle.size, 2 * particle.size));
        // A fully transparent particle keeps its node; it is drawn, just not seen.
        root->dots[i].opacity->setOpacity(frame.alpha);
    }
    return root;
}
