#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>

#include <memory>

class AppScope;

// The views that coach marks point at, by key ("tutorial_settings" → the settings button). A view
// attaches itself while it exists; a walk asks where it is when it shows a step.
//
// QML:  Component.onCompleted: TutorialTargetRegistry.attach("tutorial_settings", gear)
//       Component.onDestruction: TutorialTargetRegistry.detach("tutorial_settings", gear)
class TutorialTargetRegistry : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<TutorialTargetRegistry> provide(AppScope &scope);

    // The newest view attached to a key wins.
    Q_INVOKABLE void attach(const QString &key, QQuickItem *item);
    // Only the view attached now is taken off; a newer one stays.
    Q_INVOKABLE void detach(const QString &key, QQuickItem *item);

    QQuickItem *target(const QString &key) const;
    // The view's box in `space`'s coordinates; an empty rectangle when the key has no view, the
    // view is hidden, has no size, or is not in the same window as `space`.
    Q_INVOKABLE QRectF rectIn(const QString &key, QQuickItem *space) const;
    Q_INVOKABLE bool isOnScreen(const QString &key) const;

signals:
    void targetsChanged();

protected:
    // Not default-constructible from outside, so that QML asks for the scope's instance.
    TutorialTargetRegistry() = default;

private:
    QHash<QString, QPointer<QQuickItem>> m_targets;
};
