#include "features/auth/widgets/auth_background_scene.h"

#include "features/auth/widgets/auth_background_geometry.h"
#include "features/auth/widgets/auth_palette.h"
#include "shared/widgets/window_sight.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGOpacityNode>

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

// The fill and the glows (none when `glows` is null) for an item of `size`, at a quarter of it.
QImage backdropImage(const QSizeF &size, AuthBackgroundScene::Fill fill, const Glow *glows) {
    const QSize scaled(qMax(1, qCeil(size.width() / kBackdropScale)),
                       qMax(1, qCeil(size.height() / kBackdropScale)));
    const bool opaque = fill != AuthBackgroundScene::NoFill;
    QImage image(scaled, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (!opaque)
        image.fill(Qt::transparent);
    QPainter painter(&image);
    // Painted in the item's own coordinates, so the diagonal keeps its corner-to-corner axis.
    painter.scale(scaled.width() / size.width(), scaled.height() / size.height());
    const QRectF area(QPointF(0, 0), size);
    if (fill == AuthBackgroundScene::DiagonalFill) {
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, AuthPalette::background());
        gradient.setColorAt(0.5, AuthPalette::backgroundMid());
        gradient.setColorAt(1, AuthPalette::background());
        painter.fillRect(area, gradient);
    } else if (fill == AuthBackgroundScene::WelcomeFill) {
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, QColor::fromRgba(kWelcomeTop));
        gradient.setColorAt(kWelcomeMiddleAt, QColor::fromRgba(kWelcomeMiddle));
        gradient.setColorAt(1, AuthPalette::background());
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

// The node tree: the backdrop, then one opacity node with its dot per particle. Every dot draws
// the one dot texture, so a renderer can draw them together.
class SceneRoot : public QSGNode {
public:
    ~SceneRoot() override { delete dotTexture; }

    QSGImageNode *backdrop = nullptr;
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
            root->backdrop = window()->createImageNode();
            root->backdrop->setOwnsTexture(true);
            root->backdrop->setFiltering(QSGTexture::Linear);
            root->appendChildNode(root->backdrop);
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

    if (root->backdrop) {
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
            root->backdrop->setTexture(window()->createTextureFromImage(
                backdropImage(size(), m_fill, m_drawGlows ? glows : nullptr)));
            root->backdrop->setRect(0, 0, w, h);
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
