/*
 * Keeps the introduction's page state and stores its result before moving on to sign-in. finish()
 * and skip() each spawn a coroutine with the current visit's token; both navigate only if their
 * writes succeeded and that visit is still current. open() resets the choice and the completing
 * flag for the next visit.
 */
#include "features/onboarding/providers/introduction_notifier.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

namespace {
const QString kTag = QStringLiteral("ONBOARDING");
} // namespace

IntroductionNotifier::IntroductionNotifier(PreferenceStore &prefs, Navigate navigate, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_navigate(std::move(navigate)) {}

const QStringList &IntroductionNotifier::useCases() {
    static const QStringList ids = {QStringLiteral("privacy"), QStringLiteral("streaming"),
                                    QStringLiteral("censorship"), QStringLiteral("all")};
    return ids;
}

void IntroductionNotifier::setCompleting(bool completing) {
    if (completing == m_completing)
        return;
    m_completing = completing;
    emit changed();
}

void IntroductionNotifier::open() {
    m_visit.open();
    // Taken before the reset, so changed is emitted once, and only if there was something to
    // clear.
    const bool wasChanged = m_completing || !m_selected.isEmpty();
    m_completing = false;
    m_selected.clear();
    if (wasChanged)
        emit changed();
}

void IntroductionNotifier::close() {
    m_visit.close();
}

void IntroductionNotifier::chooseUseCase(const QString &id) {
    if (!useCases().contains(id) || id == m_selected)
        return;
    m_selected = id;
    emit changed();
}

void IntroductionNotifier::finish() {
    if (!m_visit.isShown() || m_completing)
        return;
    if (m_selected.isEmpty()) {
        emit needChoice();
        return;
    }
    // Set before spawning so a second press returns early. After success it stays set until the
    // next open().
    setCompleting(true);
    spawn(runFinish(m_visit.token(), m_selected), kTag);
}

void IntroductionNotifier::skip() {
    if (!m_visit.isShown())
        return;
    spawn(runSkip(m_visit.token()), kTag);
}

// The use case is taken by value because open() or chooseUseCase() may change m_selected while the
// writes are pending.
QCoro::Task<> IntroductionNotifier::runFinish(ScreenVisit::Token visit, QString useCase) {
    // Both writes are started before either is awaited.
    auto done = m_prefs.set(Prefs::onboardingDone, true);
    auto chosen = m_prefs.set(Prefs::selectedUseCase, useCase);
    const bool doneOk = co_await std::move(done);
    const bool chosenOk = co_await std::move(chosen);
    if (!visit.isCurrent())
        co_return;
    // One of the two values may have been stored all the same; pressing again writes both.
    if (!doneOk || !chosenOk) {
        // Nothing moves on; the person may press again or skip.
        DebugLog::instance().log(kTag, QStringLiteral("finishIntroduction: no se pudo guardar"));
        setCompleting(false);
        co_return;
    }
    m_navigate(kLogin);
}

QCoro::Task<> IntroductionNotifier::runSkip(ScreenVisit::Token visit) {
    // Only the seen flag is written; a stored use case stays as it was. If the write fails, the
    // screen stays where it is.
    auto done = m_prefs.set(Prefs::onboardingDone, true);
    const bool doneOk = co_await std::move(done);
    if (!doneOk) {
        DebugLog::instance().log(kTag, QStringLiteral("skipIntroduction: no se pudo guardar"));
        co_return;
    }
    if (visit.isCurrent())
        m_navigate(kLogin);
}
