#pragma once

#include "features/onboarding/providers/auto_connect_step.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QVariantMap>

// The onboarding artwork's numbers for the views (see onboarding_artwork.h). A glow is a map
// {x, y, radius, color}; the views draw each as one shape and only move it, so nothing is
// repainted while a background drifts.
class OnboardingArt : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor base READ base CONSTANT)
    Q_PROPERTY(int particleCount READ particleCount CONSTANT)
public:
    using QObject::QObject;

    QColor base() const;
    int particleCount() const;

    Q_INVOKABLE QColor introAccent(int page) const;
    Q_INVOKABLE QVariantList introGlows(qreal width, qreal height, qreal t, int page) const;
    // `step` is "vpn" or "battery".
    Q_INVOKABLE QVariantList permissionGlows(const QString &step, qreal width, qreal height) const;
    Q_INVOKABLE QColor stepColor(int step) const;
    Q_INVOKABLE QVariantMap autoConnectGlow(int step, qreal width, qreal height) const;
    // `step` is an AutoConnectStep index.
    // {size, color} of one of the rising particles, and {x, y, alpha} (fractions) at driver value t.
    Q_INVOKABLE QVariantMap particle(int index) const;
    Q_INVOKABLE QVariantMap particleFrame(int index, qreal t) const;
    // {tall, illustrationHeight, gap, titleSize, subtitleSize}.
    Q_INVOKABLE QVariantMap infoLayout(qreal height) const;
    // Offset from a centre at `radius` in the direction of `degrees` (clockwise from +x).
    Q_INVOKABLE QPointF onCircle(qreal radius, qreal degrees) const;
};
