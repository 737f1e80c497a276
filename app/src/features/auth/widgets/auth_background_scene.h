#pragma once

#include "features/auth/widgets/auth_particle.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class WindowSight;

// The sign-in family's animated backdrop, built from scene-graph nodes: a diagonal gradient, two
// slow glows and the screen's particles. Every texture is made once (the gradient again only when
// the size changes); a frame only moves nodes and changes opacities, so both the OpenGL and the
// software renderer redraw little. It ticks only while a person can see it (WindowSight) and
// `active` is set; the progress holds still in between.
//
// The motion is slow (a particle drifts a few pixels a second, a glow at most about twenty), so
// frames come at kFrameInterval rather than at the display's rate, and a glow moves only once it
// has drifted kGlowStep pixels: at its 5-6 % opacity such a step changes no pixel by a visible
// amount, and each move of a window-sized glow repaints most of the window.
class AuthBackgroundScene : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(int particleCount READ particleCount WRITE setParticleCount NOTIFY particlesChanged)
    Q_PROPERTY(int particleSeed READ particleSeed WRITE setParticleSeed NOTIFY particlesChanged)
    Q_PROPERTY(int cycleDuration READ cycleDuration WRITE setCycleDuration NOTIFY cycleDurationChanged)
    Q_PROPERTY(bool fillBackground READ fillBackground WRITE setFillBackground NOTIFY fillBackgroundChanged)
    Q_PROPERTY(bool drawGlows READ drawGlows WRITE setDrawGlows NOTIFY drawGlowsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    static constexpr int kFrameInterval = 100; // ms
    static constexpr double kGlowStep = 8;     // px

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
    bool fillBackground() const { return m_fillBackground; }
    void setFillBackground(bool fill);
    bool drawGlows() const { return m_drawGlows; }
    void setDrawGlows(bool draw);
    bool active() const;
    void setActive(bool active);
    bool animating() const { return m_timer.isActive(); }

    const QList<AuthParticle> &particles() const { return m_particles; }

signals:
    void progressChanged();
    void particlesChanged();
    void cycleDurationChanged();
    void fillBackgroundChanged();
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
    bool m_fillBackground = true;
    bool m_drawGlows = true;
    bool m_rebuild = true;
    QList<AuthParticle> m_particles;
    WindowSight *m_sight = nullptr;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
};
