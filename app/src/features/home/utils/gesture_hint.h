#pragma once

#include <QObject>

#include <QCoroTask>

#include <memory>

class AppScope;
class PreferenceStore;

// Whether the one-time "swipe up to connect" hint has had its turn on this installation
// ("gesture_hint_shown"). The hint marks itself shown after its one full run; the home screen
// marks it too whenever a connection starts from disconnected, so a person who already knows how
// to connect never sees it.
//
// QML: the singleton `GestureHint` (`shown`, `markShown()`).
class GestureHint : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit GestureHint(PreferenceStore &prefs, QObject *parent = nullptr);

    static std::unique_ptr<GestureHint> provide(AppScope &scope);

    // Read from the store each time: the home screen writes it too.
    bool shown() const;
    // A failed write is not reported; the hint may then show again on a later visit.
    QCoro::Task<> write();
    Q_INVOKABLE void markShown();

signals:
    void shownChanged();

private:
    PreferenceStore &m_prefs;
    bool m_marked = false;
};
