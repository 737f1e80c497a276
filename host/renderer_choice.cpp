/*
 * Decides whether Qt Quick should draw with its software renderer. applyQuickRendererChoice
 * gathers the environment and the device node names, and chooseQuickRenderer decides from those
 * two arguments alone. Its checks run in order of priority and the first match wins, with the
 * device nodes looked at last.
 */
#include "renderer_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>

QuickRenderer chooseQuickRenderer(const QProcessEnvironment &env, const QStringList &deviceNodes) {
    for (const char *chosen : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"}) {
        if (!env.value(QString::fromLatin1(chosen)).isEmpty())
            return QuickRenderer::Default;
    }
    // Without a window system there is no OpenGL to judge.
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).startsWith(QLatin1String("offscreen")))
        return QuickRenderer::Default;
    const QString forced = env.value(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"));
    // Unset, "0" and "false" in any casing count as not forced; "1" or "true" selects software.
    if (!forced.isEmpty() && forced != QLatin1String("0") &&
        forced.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
        return QuickRenderer::Software;
    const QString gallium = env.value(QStringLiteral("GALLIUM_DRIVER"));
    if (gallium == QLatin1String("llvmpipe") || gallium == QLatin1String("softpipe") ||
        gallium == QLatin1String("swr"))
        return QuickRenderer::Software;
    for (const QString &node : deviceNodes) {
        if (node.startsWith(QLatin1String("renderD")) || node.startsWith(QLatin1String("card")) ||
            node == QLatin1String("nvidiactl"))
            return QuickRenderer::Default;
    }
    return QuickRenderer::Software;
}

void applyQuickRendererChoice() {
    // Device nodes are listed only with QDir::System. A missing folder gives an empty list, which
    // leads to Software unless an earlier check or nvidiactl decides otherwise.
    QStringList nodes = QDir(QStringLiteral("/dev/dri")).entryList(QDir::System | QDir::NoDotAndDotDot);
    if (QFileInfo::exists(QStringLiteral("/dev/nvidiactl")))
        nodes << QStringLiteral("nvidiactl");
    if (chooseQuickRenderer(QProcessEnvironment::systemEnvironment(), nodes) == QuickRenderer::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
