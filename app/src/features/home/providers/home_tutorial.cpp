/*
 * Builds the walk's steps and hands them over once, after a delay, unless the stored flag says it
 * was done. Steps are built and filtered when the timer fires, so they reflect the language and
 * the views of that moment. The flag is written only by markDone(), which the owner calls when the
 * walk ends.
 */
#include "features/home/providers/home_tutorial.h"

#include "core/l10n/app_strings.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "shared/services/tutorial_target_registry.h"

HomeTutorial::HomeTutorial(PreferenceStore &prefs, Clock &clock, TutorialTargetRegistry &targets)
    : m_prefs(prefs), m_clock(clock), m_targets(targets) {}

HomeTutorial::~HomeTutorial() = default;

QList<TutorialStep> HomeTutorial::allSteps() {
    const auto step = [](const QString &target, const char *title, TutorialPosition::Value position) {
        // One key yields both texts: "tutorialConnect" gives the title and "tutorialConnectDesc"
        // the description.
        const QString key = QString::fromLatin1(title);
        return TutorialStep{target, AppStrings::get(key), AppStrings::get(key + QStringLiteral("Desc")),
                            position};
    };
    return {step(HomeTutorialKeys::connectionButton, "tutorialConnect", TutorialPosition::Below),
            step(HomeTutorialKeys::serverCard, "tutorialServer", TutorialPosition::Above),
            step(HomeTutorialKeys::settingsGear, "tutorialSettings", TutorialPosition::Below)};
}

void HomeTutorial::showIfNeeded(std::function<void(QList<TutorialStep>)> show) {
    if (m_prefs.get(Prefs::tutorialDone))
        return;
    m_delay = m_clock.schedule(kDelay, [this, show = std::move(show)] {
        QList<TutorialStep> steps = allSteps();
        steps.removeIf([this](const TutorialStep &s) { return !m_targets.isOnScreen(s.target); });
        // With no target on screen nothing is shown or written, so a later call can try again.
        if (!steps.isEmpty())
            show(steps);
    });
}

QCoro::Task<bool> HomeTutorial::markDone() {
    auto write = m_prefs.set(Prefs::tutorialDone, true);
    co_return co_await std::move(write);
}
