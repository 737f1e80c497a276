/*
 * Plays the timed steps of the connection story and ends it with a fade-out. start() enters step
 * 0, each timer's end leads through stepEnded to the next step, and the last one leads to
 * finish(). One m_timer serves both steps and fade-out, so at most one of them is pending. The
 * connection state only gates the final step.
 */
#include "features/home/utils/narrative_script.h"

#include "core/async/clock.h"
#include "shared/services/haptics.h"

NarrativeScript::NarrativeScript(Clock &clock, Haptics &haptics, QObject *parent)
    : QObject(parent), m_clock(clock), m_haptics(haptics) {}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the full
// type to delete it.
NarrativeScript::~NarrativeScript() = default;

QString NarrativeScript::stepText() const {
    return QString::fromUtf8(kSteps[std::size_t(m_step)].text);
}

QString NarrativeScript::stepIcon() const {
    return QString::fromLatin1(kSteps[std::size_t(m_step)].icon);
}

void NarrativeScript::setConnectionState(int state) {
    if (state < 0 || state > int(VpnConnectionState::Error) || VpnConnectionState(state) == m_state)
        return;
    m_state = VpnConnectionState(state);
    emit connectionStateChanged();
    // Only a script held before its final step reacts here. If Connected comes earlier, it is just
    // stored, and stepEnded finds it when the third step runs out.
    if (m_waiting && m_state == VpnConnectionState::Connected && !m_finished) {
        m_waiting = false;
        enterStep(m_step + 1);
    }
}

void NarrativeScript::start() {
    if (m_started)
        return;
    m_started = true;
    enterStep(0);
}

void NarrativeScript::enterStep(int index) {
    m_step = index;
    emit stepChanged();
    const Step &step = kSteps[std::size_t(index)];
    if (step.isFinal)
        m_haptics.play(Haptics::Medium);
    m_timer = m_clock.schedule(std::chrono::milliseconds(step.durationMs), [this] { stepEnded(); });
}

void NarrativeScript::stepEnded() {
    if (m_finished)
        return;
    const int next = m_step + 1;
    if (next >= int(kSteps.size())) {
        finish();
        return;
    }
    // Reached at 1500 + 1800 + 1200 = 4500 ms. No new timer is set while waiting, so only
    // Connected or a skip moves the story on.
    if (kSteps[std::size_t(next)].isFinal && m_state != VpnConnectionState::Connected) {
        m_waiting = true;
        // `waiting` has no signal of its own and notifies through stepChanged, although the step
        // is the same.
        emit stepChanged();
        return;
    }
    enterStep(next);
}

void NarrativeScript::skip() {
    if (m_finished)
        return;
    m_haptics.play(Haptics::Light);
    finish();
}

void NarrativeScript::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_waiting = false;
    emit finishedChanged();
    emit finishing();
    // Replacing the timer drops the running step's one, so after a skip that step no longer ends
    // on its own.
    m_timer = m_clock.schedule(kFadeOut, [this] { emit complete(); });
}

// While waiting, m_step is still 2, so the third dot stays "current" and the last "later".
QString NarrativeScript::dotState(int index) const {
    if (index < m_step)
        return QStringLiteral("passed");
    if (index == m_step)
        return QStringLiteral("current");
    return QStringLiteral("later");
}

QStringList NarrativeScript::dotStates() const {
    QStringList out;
    for (int i = 0; i < int(kSteps.size()); ++i)
        out << dotState(i);
    return out;
}
