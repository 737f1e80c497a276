/*
 * Keeps a table from keys to items through QPointer, so an item destroyed without detaching reads
 * as null instead of dangling. Lookups all pass through target(), and rectIn() answers only for an
 * item that isOnScreen() accepts.
 */
#include "shared/services/tutorial_target_registry.h"

#include "core/scope/app_scope.h"

std::unique_ptr<TutorialTargetRegistry> TutorialTargetRegistry::provide(AppScope &) {
    // Plain new, because std::make_unique cannot reach the protected constructor.
    return std::unique_ptr<TutorialTargetRegistry>(new TutorialTargetRegistry());
}

void TutorialTargetRegistry::attach(const QString &key, QQuickItem *item) {
    if (key.isEmpty() || !item)
        return;
    m_targets.insert(key, item);
    emit targetsChanged();
}

void TutorialTargetRegistry::detach(const QString &key, QQuickItem *item) {
    const auto it = m_targets.find(key);
    // If B was attached over A under the same key, A's late detach leaves B in place. An entry
    // whose item is already gone may be removed with any pointer.
    if (it == m_targets.end() || (it->data() != item && !it->isNull()))
        return;
    m_targets.erase(it);
    emit targetsChanged();
}

QQuickItem *TutorialTargetRegistry::target(const QString &key) const {
    return m_targets.value(key).data();
}

bool TutorialTargetRegistry::isOnScreen(const QString &key) const {
    const QQuickItem *item = target(key);
    return item && item->isVisible() && item->window() && item->width() > 0 && item->height() > 0;
}

QRectF TutorialTargetRegistry::rectIn(const QString &key, QQuickItem *space) const {
    QQuickItem *item = target(key);
    if (!space || !isOnScreen(key) || item->window() != space->window())
        return {};
    return QRectF(item->mapToItem(space, QPointF(0, 0)), QSizeF(item->width(), item->height()));
}
