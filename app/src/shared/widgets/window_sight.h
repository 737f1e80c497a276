#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

// Whether a person can see an item: it is visible (with all its parents), has an area, sits in a
// window that is shown, not minimised and exposed (a window the system reports as covered or
// unmapped is not exposed), and its owner marks it active (its page is the top page). `visible`
// alone sees none of the window's state, so a continuous animation asks this instead.
//
// The owner forwards its item's visibility, size and window changes (QQuickItem::itemChange and
// geometryChange) to refresh(); the window's own changes are watched here.
class WindowSight : public QObject {
    Q_OBJECT
public:
    explicit WindowSight(QQuickItem &item, QObject *parent = nullptr);

    bool seen() const { return m_seen; }
    bool active() const { return m_active; }
    void setActive(bool active);

    // Re-reads the state; emits seenChanged when the answer changed.
    void refresh();

signals:
    void seenChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QQuickWindow *window);
    bool compute() const;

    QQuickItem &m_item;
    QPointer<QQuickWindow> m_window;
    bool m_active = true;
    bool m_seen = false;
};
