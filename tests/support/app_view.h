#pragma once

#include <QQuickItem>
#include <QQuickView>
#include <QString>

#include <memory>

// The real App (its root type loaded by URI, as the host does) in a view of the given size,
// shown and exposed; null with the reason in `error` when it cannot be loaded or shown.
std::unique_ptr<QQuickView> showAppView(int width, int height, QString *error = nullptr);

// The first item named `name` at or below `item`. Repeater delegates are not QObject children of
// what holds them, so this walks the item tree.
QQuickItem *findItem(QQuickItem *item, const QString &name);
