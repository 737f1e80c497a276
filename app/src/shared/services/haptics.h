#pragma once

#include <QObject>

#include <memory>

class AppScope;
class QQmlEngine;
class QJSEngine;

// Haptic feedback of the kinds the screens ask for. A desktop has no vibration motor, so the
// real service plays nothing; it exists so that every screen asks in one place and tests can
// check which kind an action asked for (tests/support/recording_haptics.h).
//
// QML: `Haptics.light()` (also medium(), heavy(), selection(), vibrate()) before running the
// action it accompanies. C++: scope.get<Haptics>().play(Haptics::Light).
class Haptics : public QObject {
    Q_OBJECT

public:
    enum Kind { Light, Medium, Heavy, Selection, Vibrate };
    Q_ENUM(Kind)

    static std::unique_ptr<Haptics> provide(AppScope &scope);

    // Plays one kind; does nothing on this desktop.
    virtual void play(Kind kind);

    Q_INVOKABLE void light() { play(Light); }
    Q_INVOKABLE void medium() { play(Medium); }
    Q_INVOKABLE void heavy() { play(Heavy); }
    Q_INVOKABLE void selection() { play(Selection); }
    Q_INVOKABLE void vibrate() { play(Vibrate); }

protected:
    // Not default-constructible from outside, so that QML asks create() for the scope's instance
    // (Qt 6.4 would otherwise make a private one of its own).
    Haptics() = default;
};
