#pragma once

#include "core/async/clock.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class PreferenceStore;

// Remembers, per network identifier, the protocol that last connected there, for seven days.
// One preference entry per network: "protocol_memory_" + id = {"protocol": name, "timestamp": ms}.
// Entries are written on every success with a known protocol and removed only when found expired.
class ProtocolMemory {
public:
    static constexpr qint64 kMaxAgeMs = qint64(7) * 24 * 60 * 60 * 1000; // inclusive

    ProtocolMemory(PreferenceStore &prefs, Clock &clock);

    // Never fails; a failed write is logged.
    QCoro::Task<> saveSuccessfulProtocol(QString networkId, QString protocolName);
    // The remembered protocol name, or nullopt (nothing stored, expired, or unreadable). Never fails.
    QCoro::Task<std::optional<QString>> getLastSuccessfulProtocol(QString networkId);

    static QString keyFor(const QString &networkId);
    static std::unique_ptr<ProtocolMemory> provide(AppScope &scope);

private:
    PreferenceStore &m_prefs;
    Clock &m_clock;
};
