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

constexpr int kGlowTextureSide = 128;
constexpr int kDotTextureSide = 16;
// The gradient is smooth: a texture at a quarter of the size, stretched, looks the same.
constexpr int kBaseScale = 4;

QImage glowImage(const QColor &color) {
    QImage image(kGlowTextureSide, kGlowTextureSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double half = kGlowTextureSide / 2.0;
    QRadialGradient gradient(QPointF(half, half), half);
    QColor rim = color;
    rim.setAlpha(0);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, rim);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(half, half), half, half);
    return image;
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

QImage baseImage(const QSizeF &size) {
    const QSize scaled(qMax(1, qCeil(size.width() / kBaseScale)), qMax(1, qCeil(size.height() / kBaseScale)));
    QImage image(scaled, QImage::Format_RGB32);
    // Scaled alike in both directions, so the stretched gradient keeps its corner-to-corner axis.
    QLinearGradient gradient(0, 0, size.width() / kBaseScale, size.height() / kBaseScale);
    gradient.setColorAt(0, AuthPalette::background());
    gradient.setColorAt(0.5, AuthPalette::backgroundMid());
    gradient.setColorAt(1, AuthPalette::background());
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

QSGImageNode *imageNode(QQuickWindow *window, const QImage &image) {
    QSGImageNode *node = window->createImageNode();
    node->setTexture(window->createTextureFromImage(image));
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    return node;
}

// The node tree: gradient, two glows, then one opacity node with its dot per particle.
class SceneRoot : public QSGNode {
public:
    QSGImageNode *base = nullptr;
    QSizeF baseSize;
    QSGImageNode *glows[2] = {nullptr, nullptr};
    QPointF glowAt[2];
    double glowRadius[2] = {-1, -1};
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
    m_timer.setInterval(kFrameInterval);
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

void AuthBackgroundScene::setFillBackground(bool fill) {
    if (fill == m_fillBackground)
        return;
    m_fillBackground = fill;
    m_rebuild = true;
    emit fillBackgroundChanged();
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

void AuthBackgroundScene::updateRunning() {
    const bool run = m_sight->seen() && m_cycleMs > 0;
    if (run == m_timer.isActive())
        return;
    if (run) {
        m_sinceTick.start();
        m_timer.start();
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
        if (m_fillBackground) {
            root->base = window()->createImageNode();
            root->base->setOwnsTexture(true);
            root->base->setFiltering(QSGTexture::Linear);
            root->appendChildNode(root->base);
        }
        if (m_drawGlows) {
            const auto first = AuthBackgroundGeometry::firstGlow(w, h, 0);
            const auto second = AuthBackgroundGeometry::secondGlow(w, h, 0);
            root->glows[0] = imageNode(window(), glowImage(first.color));
            root->glows[1] = imageNode(window(), glowImage(second.color));
            root->appendChildNode(root->glows[0]);
            root->appendChildNode(root->glows[1]);
        }
        const QImage dot = dotImage();
        root->dots.reserve(size_t(m_particles.size()));
        for (qsizetype i = 0; i < m_particles.size(); ++i) {
            auto *opacity = new QSGOpacityNode;
            QSGImageNode *image = imageNode(window(), dot);
            opacity->appendChildNode(image);
            root->appendChildNode(opacity);
            root->dots.push_back({opacity, image});
        }
        m_rebuild = false;
    }

    if (root->base && root->baseSize != size()) {
        root->baseSize = size();
        root->base->setTexture(window()->createTextureFromImage(baseImage(size())));
        root->base->setRect(0, 0, w, h);
    }
    if (root->glows[0]) {
        const AuthBackgroundGeometry::Glow glows[2] = {AuthBackgroundGeometry::firstGlow(w, h, m_progress),
                                                       AuthBackgroundGeometry::secondGlow(w, h, m_progress)};
        for (int i = 0; i < 2; ++i) {
            const auto &glow = glows[i];
            const QPointF moved = glow.centre - root->glowAt[i];
            if (glow.radius == root->glowRadius[i] && qAbs(moved.x()) < kGlowStep &&
                qAbs(moved.y()) < kGlowStep)
                continue;
            root->glowAt[i] = glow.centre;
            root->glowRadius[i] = glow.radius;
            root->glows[i]->setRect(QRectF(glow.centre.x() - glow.radius, glow.centre.y() - glow.radius,
                                           2 * glow.radius, 2 * glow.radius));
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
