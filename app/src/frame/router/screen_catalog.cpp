/*
 * Turns a screen name into the URL of its QML resource, after checking that the resource exists.
 */
#include "frame/router/screen_catalog.h"

#include <QFile>

QUrl ScreenCatalog::urlFor(const QString &name) const {
    if (name.isEmpty())
        return {};
    const QString path = QStringLiteral(":/Qorvane/App/") + name + QStringLiteral(".qml");
    // QFile takes the ":/" form of the path, QUrl the "qrc:/" form.
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}
