#pragma once

#include <QObject>
#include <QString>

#include <memory>

class AppScope;
class QQmlEngine;
class QJSEngine;

// The desktop clipboard. Copy buttons put their text here, give a haptic tap and show their
// copied look; the text is stored when copy() returns.
//
// QML: Clipboard.copy(text); Haptics.medium()
class Clipboard : public QObject {
    Q_OBJECT

public:
    static std::unique_ptr<Clipboard> provide(AppScope &scope);

    Q_INVOKABLE void copy(const QString &text);
    Q_INVOKABLE QString text() const;

protected:
    // Not default-constructible from outside, so that QML asks create() for the scope's instance
    // (Qt 6.4 would otherwise make a private one of its own).
    Clipboard() = default;
};
