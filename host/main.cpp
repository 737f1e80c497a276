#include "host_window.h"
#include "renderer_choice.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {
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
    QApplication::setApplicationVersion(QStringLiteral(QORVANE_HOST_VERSION));
    // Closing the main window ends the program. Once the App is up it takes the close over and
    // ends the event loop itself, after taking down any connection; until then this does.
    QApplication::setQuitOnLastWindowClosed(true);

    applyQuickRendererChoice();
    HostWindow window;
    QString error;
    if (!window.load(qmlImportDir(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    window.view().show();
    return app.exec();
}
