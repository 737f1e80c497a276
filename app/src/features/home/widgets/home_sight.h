#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class WindowSight;

// An invisible item that tells whether a person can see it: `seen` is false while it or a
// parent is hidden, it has no area, its window is hidden, minimised or covered, or `active` is
// off (its page is not the top page). The dashboard's clocks run only while `seen`.
//
//   HomeSight { id: sight; anchors.fill: parent }
//   Timer { running: sight.seen && … }
class HomeSight : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool seen READ seen NOTIFY seenChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit HomeSight(QQuickItem *parent = nullptr);

    bool seen() const;
    bool active() const;
    void setActive(bool active);

signals:
    void seenChanged();
    void activeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    WindowSight *m_sight;
};
