#pragma once

#include "features/auth/widgets/auth_background_geometry.h"
#include "features/auth/widgets/auth_particle.h"

#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QSGGeometry;
class WindowSight;

// The sign-in family's animated backdrop, built from scene-graph nodes: the fill (the sign-in
// family's diagonal gradient, the welcome page's vertical one, or none), two slow glows and the
// screen's particles. The software renderer gets the fill and the glows painted together into one
// texture at a quarter of the size (both are smooth, so the stretched texture looks the same); the
// other renderers get them as one mesh of vertex colours, which a rasteriser fills far more
// cheaply than it samples a window-sized texture, and which is opaque over a fill, so nothing
// under it is blended. Either is made again only when a glow has drifted kGlowStep pixels or the
// size changes; a frame in between only moves the dots and changes their opacities. It ticks only
// while a person can see it (WindowSight) and `active` is set; the progress holds still in between.
//
// The motion is slow (a particle drifts at most about seven pixels a second, a glow about twenty),
// so frames come on a clock of their own rather than at the display's rate: every kFrameInterval
// where the renderer repaints only what changed (the software renderer), every
// kWholeWindowFrameInterval where each frame redraws the whole window (OpenGL and the other
// hardware renderers; on a machine without a graphics device that is a full software raster of
// the window per frame). A particle then steps at most about three pixels, a faint dot of a few
// pixels drifting all the same. At a glow's 5-6 % opacity a step of kGlowStep changes no pixel by
// a visible amount.
class AuthBackgroundScene : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(int particleCount READ particleCount WRITE setParticleCount NOTIFY particlesChanged)
    Q_PROPERTY(int particleSeed READ particleSeed WRITE setParticleSeed NOTIFY particlesChanged)
    Q_PROPERTY(int cycleDuration READ cycleDuration WRITE setCycleDuration NOTIFY cycleDurationChanged)
    Q_PROPERTY(Fill fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(bool drawGlows READ drawGlows WRITE setDrawGlows NOTIFY drawGlowsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    // What lies under the glows: the sign-in family's diagonal gradient (from the top-left to the
    // bottom-right corner), the welcome page's vertical one, or nothing (the item is see-through).
    enum Fill { DiagonalFill, WelcomeFill, NoFill };
    Q_ENUM(Fill)

    static constexpr int kFrameInterval = 100;            // ms
    static constexpr int kWholeWindowFrameInterval = 500; // ms
    static constexpr double kGlowStep = 8;                // px

    explicit AuthBackgroundScene(QQuickItem *parent = nullptr);
    ~AuthBackgroundScene() override;

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    int particleCount() const { return m_count; }
    void setParticleCount(int count);
    int particleSeed() const { return m_seed; }
    void setParticleSeed(int seed);
    int cycleDuration() const { return m_cycleMs; }
    void setCycleDuration(int ms);
    Fill fill() const { return m_fill; }
    void setFill(Fill fill);
    bool drawGlows() const { return m_drawGlows; }
    void setDrawGlows(bool draw);
    bool active() const;
    void setActive(bool active);
    bool animating() const { return m_timer.isActive(); }
    // The frame clock's period for the renderer this process draws with.
    int frameInterval() const;

    const QList<AuthParticle> &particles() const { return m_particles; }

    // The backdrop (the fill, then the glows over it; `glows` is two glows or null) as each
    // renderer draws it. Its colour at `at` in an item of `size`, premultiplied.
    static QRgb backdropColorAt(const QPointF &at, const QSizeF &size, Fill fill,
                                const AuthBackgroundGeometry::Glow *glows);
    // Painted at 1/`scale` of the size, for the software renderer.
    static QImage backdropImage(const QSizeF &size, Fill fill, const AuthBackgroundGeometry::Glow *glows,
                                int scale);
    // A grid of triangles with backdropColorAt at its vertices, for the other renderers (the
    // geometry's attributes are ColoredPoint2D, its indices unsigned short).
    static void buildBackdropMesh(QSGGeometry &geometry, const QSizeF &size, Fill fill,
                                  const AuthBackgroundGeometry::Glow *glows);

signals:
    void progressChanged();
    void particlesChanged();
    void cycleDurationChanged();
    void fillChanged();
    void drawGlowsChanged();
    void activeChanged();
    void animatingChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void releaseResources() override;

private:
    void regenerate();
    void updateRunning();
    void tick();

    qreal m_progress = 0;
    int m_count = 0;
    int m_seed = 0;
    int m_cycleMs = 8000;
    Fill m_fill = DiagonalFill;
    bool m_drawGlows = true;
    bool m_rebuild = true;
    QList<AuthParticle> m_particles;
    WindowSight *m_sight = nullptr;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
};
