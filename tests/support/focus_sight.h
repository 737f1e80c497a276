#pragma once

// Whether keyboard focus stays where the person can see it: a focused item inside a scrolling page
// must lie wholly inside the page's visible part.

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

// The focused item's name with where it lies, when it lies outside the flickable that scrolls it;
// empty when it is in sight (or scrolls with nothing).
inline QString outOfSight(QQuickItem *item) {
    for (QQuickItem *at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
        if (!at->inherits("QQuickFlickable"))
            continue;
        const QRectF r = item->mapRectToItem(at, QRectF(0, 0, item->width(), item->height()));
        if (r.top() >= -0.5 && r.bottom() <= at->height() + 0.5)
            return {};
        return item->objectName() +
               QStringLiteral(" at %1..%2 of %3").arg(r.top()).arg(r.bottom()).arg(at->height());
    }
    return {};
}

// Presses Tab `presses` times, then Shift+Tab as often, and lists every stop that was out of sight.
inline QStringList tabWalkOutOfSight(QQuickWindow *window, int presses) {
    QStringList hidden;
    for (int i = 0; i < 2 * presses; ++i) {
        QTest::keyClick(window, Qt::Key_Tab, i < presses ? Qt::NoModifier : Qt::ShiftModifier);
        const QString where = outOfSight(window->activeFocusItem());
        if (!where.isEmpty())
            hidden << where;
    }
    return hidden;
}
