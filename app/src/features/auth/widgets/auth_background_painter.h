#pragma once

#include "features/auth/widgets/auth_particle.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Paints the sign-in background for one animation progress: a diagonal gradient, two slow glows
// and the screen's particles. The particles are made once per (count, seed) and never during a
// paint. QML drives `progress` (AuthBackground.qml) and stops doing so while hidden.
class AuthBackgroundPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(int particleCount READ particleCount WRITE setParticleCount NOTIFY particlesChanged)
    Q_PROPERTY(int particleSeed READ particleSeed WRITE setParticleSeed NOTIFY particlesChanged)
    Q_PROPERTY(bool fillBackground READ fillBackground WRITE setFillBackground NOTIFY fillBackgroundChanged)
    Q_PROPERTY(bool drawGlows READ drawGlows WRITE setDrawGlows NOTIFY drawGlowsChanged)

public:
    explicit AuthBackgroundPainter(QQuickItem *parent = nullptr);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    int particleCount() const { return m_count; }
    void setParticleCount(int count);
    int particleSeed() const { return m_seed; }
    void setParticleSeed(int seed);
    bool fillBackground() const { return m_fillBackground; }
    void setFillBackground(bool fill);
    bool drawGlows() const { return m_drawGlows; }
    void setDrawGlows(bool draw);

    const QList<AuthParticle> &particles() const { return m_particles; }

    void paint(QPainter *painter) override;

signals:
    void progressChanged();
    void particlesChanged();
    void fillBackgroundChanged();
    void drawGlowsChanged();

private:
    void regenerate();

    qreal m_progress = 0;
    int m_count = 0;
    int m_seed = 0;
    bool m_fillBackground = true;
    bool m_drawGlows = true;
    QList<AuthParticle> m_particles;
};
