/*
 * Ends the app in order: disconnect within a time limit, run the optional cleanup, then exit. A
 * timeout or an exception from the disconnect is logged and does not stop the exit.
 */
#include "frame/system/app_shutdown.h"

#include "core/async/with_timeout.h"
#include "core/log/debug_log.h"

#include <QPointer>

namespace {
const QString kTag = QStringLiteral("APP");
} // namespace

AppShutdown::AppShutdown(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

AppShutdown::~AppShutdown() = default;

QCoro::Task<> AppShutdown::quit() {
    // The flag is not reset, so a second call finishes at once, even while the first still waits.
    if (m_quitting)
        co_return;
    m_quitting = true;
    QPointer<AppShutdown> self(this);
    // A tunnel still coming up is taken down too: nothing may stay up once the app is gone.
    if (m_deps.connection().state != VpnConnectionState::Disconnected) {
        try {
            auto race = withTimeout(m_deps.clock, m_deps.disconnect(), m_deps.disconnectLimit);
            const bool finished = co_await std::move(race);
            if (!finished)
                DebugLog::instance().log(kTag, QStringLiteral("Salida sin esperar mas a la desconexion"));
        } catch (const std::exception &e) {
            DebugLog::instance().error(kTag, QStringLiteral("Error al desconectar antes de salir"), e);
        }
        if (!self)
            co_return;
    }
    if (m_deps.beforeExit)
        m_deps.beforeExit();
    // Unlike beforeExit, `exit` must be set: calling an empty std::function throws.
    m_deps.exit(0);
}
