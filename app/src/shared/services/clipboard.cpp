/*
 * Passes text to and from the running GUI application's clipboard; with no clipboard object,
 * copy() does nothing and text() gives an empty string.
 */
#include "shared/services/clipboard.h"

#include "core/scope/app_scope.h"

#include <QClipboard>
#include <QGuiApplication>

std::unique_ptr<Clipboard> Clipboard::provide(AppScope &) {
    return std::unique_ptr<Clipboard>(new Clipboard());
}

void Clipboard::copy(const QString &text) {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString Clipboard::text() const {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}
