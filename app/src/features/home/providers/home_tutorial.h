#pragma once

#include "core/async/clock.h"
#include "shared/widgets/tutorial_walk.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

class PreferenceStore;
class TutorialTargetRegistry;

// The keys the home screen's views attach to for the first-run coach marks.
namespace HomeTutorialKeys {
inline const QString connectionButton = QStringLiteral("tutorial_connection");
inline const QString serverCard = QStringLiteral("tutorial_server");
inline const QString settingsGear = QStringLiteral("tutorial_settings");
} // namespace HomeTutorialKeys

// The home screen's first-run walk: connect button, server card, settings button. It shows once,
// 500 ms after the screen's first frame, until "tutorial_done" is written at its end. A step whose
// view is not on screen then (the simple layout has no detailed connect button or quick card) is
// left out, so the walk never shows a bare dark screen. Owned by the screen: a screen that goes
// within the 500 ms shows nothing and writes nothing.
class HomeTutorial {
public:
    static constexpr Clock::ms kDelay{500};

    HomeTutorial(PreferenceStore &prefs, Clock &clock, TutorialTargetRegistry &targets);
    ~HomeTutorial();

    // The three steps, texts in the current language.
    static QList<TutorialStep> allSteps();

    // Unless the walk was done: after kDelay, `show` gets the steps whose views are on screen
    // (never an empty list).
    void showIfNeeded(std::function<void(QList<TutorialStep>)> show);
    // The walk ended, finished or skipped.
    QCoro::Task<bool> markDone();

private:
    PreferenceStore &m_prefs;
    Clock &m_clock;
    TutorialTargetRegistry &m_targets;
    std::unique_ptr<ClockTimer> m_delay;
};
