/*
 * Exposes a WindowSight to QML as an item, passing on its seen and active state. Changes of
 * visibility, scene or size in the item make the WindowSight check again, and its signal is
 * relayed as this item's own.
 */
#include "features/home/widgets/home_sight.h"

#include "shared/widgets/window_sight.h"

HomeSight::HomeSight(QQuickItem *parent) : QQuickItem(parent), m_sight(new WindowSight(*this, this)) {
    connect(m_sight, &WindowSight::seenChanged, this, &HomeSight::seenChanged);
}

bool HomeSight::seen() const {
    return m_sight->seen();
}

bool HomeSight::active() const {
    return m_sight->active();
}

void HomeSight::setActive(bool active) {
    if (active == m_sight->active())
        return;
    m_sight->setActive(active);
    emit activeChanged();
}

void HomeSight::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        m_sight->refresh();
        // The window pointer settles after the change is announced.
        QMetaObject::invokeMethod(m_sight, &WindowSight::refresh, Qt::QueuedConnection);
    }
}

void HomeSight::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A plain move keeps the size and needs no new check; gaining or losing area does.
    if (newGeometry.size() != oldGeometry.size())
        m_sight->refresh();
}
