#include <QApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>

#include <cstdio>

namespace {
constexpr QRect kStartGeometry(100, 100, 1100, 720);
constexpr QSize kMinimumSize(380, 600);

QString qmlImportDir() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../qml");
    if (QDir(beside).exists())
        return QDir(beside).canonicalPath();
    return QStringLiteral(QORVANE_QML_BUILD_DIR);
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qorvane"));
    QApplication::setOrganizationName(QStringLiteral("Qorvane"));

    QQuickView view;
    view.setTitle(QStringLiteral("Qorvane"));
    view.engine()->addImportPath(qmlImportDir());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setMinimumSize(kMinimumSize);
    view.setGeometry(kStartGeometry);

    QQmlComponent component(view.engine());
    component.setData("import Qorvane.App\nQorvaneApp {}\n", QUrl());
    QObject *root = component.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    view.setGeometry(kStartGeometry); // loading the content must not resize the window
    QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QCoreApplication::quit);
    view.show();
    return app.exec();
}
