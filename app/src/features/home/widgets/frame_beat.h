#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// A repeating timer whose shots fall on a grid every FrameBeat in the process shares: the
// multiples of its interval on the monotonic clock. Parts of a page that step at the same
// interval, or at a multiple of it, then change in the same pass of the event loop and share one
// rendered frame; free-running timers of the same rate drift apart and each cost a frame of their
// own (with the software renderer, most of a frame's cost is the same however little changed).
// In QML it stands in for a repeating Timer: FrameBeat { interval: 990; running: …; onTimeout: … }
class FrameBeat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ isActive WRITE setRunning NOTIFY runningChanged)

public:
    explicit FrameBeat(QObject *parent = nullptr);

    int interval() const { return m_interval; }
    // Takes effect from the next shot.
    void setInterval(int ms);
    bool isActive() const { return m_active; }
    void start();
    void stop();
    void setRunning(bool running);

    // The grid point the shot after `now` lands on: the next multiple of `interval` after `now`,
    // and never `previous` again (a shot that fires a millisecond early).
    static qint64 nextShot(qint64 now, int interval, qint64 previous);

signals:
    void timeout();
    void intervalChanged();
    void runningChanged();

private:
    void schedule();

    QTimer m_shot;
    int m_interval = 0;
    bool m_active = false;
    qint64 m_target = 0; // ms on the monotonic clock
};
