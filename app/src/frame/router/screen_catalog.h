#pragma once

#include <QObject>
#include <QUrl>

// Finds the QML file of a route's screen component inside the App module. A screen that is not
// built yet has no file; the router view then shows a plain page naming the route, so a new
// screen file plugs in by its name alone.
class ScreenCatalog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // "qrc:/Qorvane/App/<name>.qml" when the module holds it, else an empty URL.
    Q_INVOKABLE QUrl urlFor(const QString &name) const;
};
