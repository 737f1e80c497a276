/*
 * Opens the application's QML root in a real window for tests and finds items in it by object
 * name. showAppView returns a view that is already exposed, or null with the reason in `error` if
 * the caller passed one; findItem can then search from an item of that view.
 */
#include "support/app_view.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

std::unique_ptr<QQuickView> showAppView(int width, int height, QString *error) {
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view->engine());
    // The inline source finds Qorvane.App through the import path added above, so that path has to
    // be set first.
    component.setData("import Qorvane.App\nQorvaneApp {}\n", QUrl());
    QObject *root = component.create();
    if (!root) {
        if (error)
            *error = component.errorString();
        return nullptr;
    }
    view->setContent(QUrl(), &component, root);
    view->resize(width, height);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        if (error)
            *error = QStringLiteral("the window was never exposed");
        return nullptr;
    }
    return view;
}

// Searches depth first through visual children, starting with the item itself; if a name occurs
// twice, the first one met wins.
QQuickItem *findItem(QQuickItem *item, const QString &name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}
