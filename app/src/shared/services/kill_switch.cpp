/*
 * Carries one on/off position to the store and the engine, and takes it back when the engine
 * refuses. The public changes all run apply(), differing in the value and in whether it is stored.
 * Overlapping calls share m_engine and m_generation; the latter tells a refused call whether a
 * newer one has started since.
 */
#include "shared/services/kill_switch.h"

#include "core/channel/vpn_exception.h"
#include "core/channel/vpn_service.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("VPN");
const QString kKey = prefKey(Prefs::killSwitch);

} // namespace

KillSwitch::KillSwitch(PreferenceStore &prefs, VpnService &vpn, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_vpn(vpn), m_enabled(prefs.get(Prefs::killSwitch)) {}

KillSwitch::~KillSwitch() = default;

std::unique_ptr<KillSwitch> KillSwitch::provide(AppScope &scope) {
    return std::make_unique<KillSwitch>(scope.get<PreferenceStore>(), scope.get<VpnService>());
}

// Signals real changes only: pushToEngine() passes the current position, so its first move is
// silent.
void KillSwitch::move(bool value) {
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit changed();
}

QCoro::Task<> KillSwitch::set(bool value) {
    auto applying = apply(value, Store::Yes);
    co_await std::move(applying);
}

QCoro::Task<> KillSwitch::setForSession(bool value) {
    auto applying = apply(value, Store::No);
    co_await std::move(applying);
}

QCoro::Task<> KillSwitch::pushToEngine() {
    auto applying = apply(m_enabled, Store::No);
    co_await std::move(applying);
}

QCoro::Task<> KillSwitch::apply(bool value, Store store) {
    QPointer<KillSwitch> self(this);
    // Local references let the store write and the engine push go on without reading members after
    // a suspension; members are used again only after the self check.
    PreferenceStore &prefs = m_prefs;
    VpnService &vpn = m_vpn;
    const quint64 generation = ++m_generation;
    move(value);
    if (store == Store::Yes) {
        auto write = prefs.set(Prefs::killSwitch, value);
        const bool saved = co_await std::move(write);
        // Throwing here ends the call before the engine hears of the change.
        if (!saved)
            throw PreferenceWriteError(kKey);
    }
    bool wasRefused = false;
    try {
        auto push = vpn.setKillSwitch(value);
        co_await std::move(push);
    } catch (const VpnException &e) {
        DebugLog::instance().error(kTag, QStringLiteral("El motor rechazo el kill switch"), e.message());
        wasRefused = true;
    }
    if (!self)
        co_return;
    if (!wasRefused) {
        m_engine = value;
        co_return;
    }
    // A newer change is on its way to the engine: its answer decides the position.
    if (generation != m_generation)
        co_return;
    // With nothing accepted yet, a refused true gives false; once true was accepted, a refused
    // false gives true again.
    const bool engine = m_engine.value_or(!value);
    move(engine);
    emit refused(value);
    if (store == Store::Yes) {
        auto restore = prefs.set(Prefs::killSwitch, engine);
        const bool saved = co_await std::move(restore);
        // Only logged, because the position has already moved back and refused() has been sent.
        if (!saved)
            DebugLog::instance().error(kTag, QStringLiteral("No se pudo restaurar el kill switch guardado"));
    }
}
