#pragma once

#include "features/home/utils/speed_chart_model.h"
#include "features/home/widgets/frame_beat.h"
#include "features/home/widgets/home_sight.h"

#include <QElapsedTimer>

// One animated speed figure of the statistics card: `text` counts towards `input` over 400 ms
// (SpeedTween), in frames every kFrameInterval while a person can see it: three figures on the way
// read as counting, and a new sample comes every 500 ms, so faster frames would keep the card
// redrawing most of the time for digits nobody can read. The interval is twice the connected
// button's frame interval and the frames come on the shared FrameBeat grid, so a step of the
// figures lands on a frame the button draws anyway. Tests step it with advance().
class SpeedFigure : public HomeSight {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(double shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString text READ text NOTIFY shownChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    static constexpr int kFrameInterval = 132; // ms

    explicit SpeedFigure(QQuickItem *parent = nullptr);

    double input() const { return m_tween.input(); }
    void setInput(double value);
    double shown() const { return m_tween.shown(); }
    QString text() const { return SpeedChartModel::formatValue(shown()); }
    bool running() const { return m_tween.running(); }

    Q_INVOKABLE void advance(int ms);

signals:
    void inputChanged();
    void shownChanged();
    void runningChanged();

private:
    void updateTimer();

    SpeedTween m_tween;
    bool m_started = false;
    FrameBeat m_beat;
    QElapsedTimer m_sinceTick;
};
