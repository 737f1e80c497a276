/*
 * Stores the protocol that last worked on a network as a small JSON entry with a wall-clock
 * timestamp, and reads it back while it is young enough. Reading has three outcomes: a usable
 * entry yields its protocol, an expired one is removed, and an unreadable or incomplete one is
 * left stored and yields nothing. Both directions build their key through keyFor, so they meet on
 * the same preference.
 */
#include "features/connection/protocol_memory.h"

#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("SMART");
// The widest instant a timestamp may name (as many ms as 10^8 days either side of the epoch).
constexpr double kMaxTimestampMs = 8.64e15;

QString quoted(const QString &id) {
    return QLatin1Char('"') + id + QLatin1Char('"');
}

// Optional fields keep "absent" apart from "malformed": an absent field leaves its optional empty,
// a field of the wrong type makes parseEntry throw.
struct Entry {
    std::optional<QString> protocol;
    std::optional<qint64> timestamp;
};

// Throws on anything that is not an entry of ours; a missing field is simply absent.
Entry parseEntry(const QString &text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("FormatException: " + error.errorString().toStdString());
    if (!doc.isObject())
        throw std::runtime_error("TypeError: the entry is not a JSON object");
    const QJsonObject o = doc.object();
    Entry entry;
    const QJsonValue protocol = o.value(QStringLiteral("protocol"));
    if (protocol.isString())
        entry.protocol = protocol.toString();
    else if (!protocol.isUndefined() && !protocol.isNull())
        throw std::runtime_error("TypeError: \"protocol\" is not a text");
    const QJsonValue timestamp = o.value(QStringLiteral("timestamp"));
    if (timestamp.isDouble()) {
        const double ms = timestamp.toDouble();
        // JSON numbers arrive as doubles: 1500.0 passes, 1500.5 throws. The test comes before
        // toInteger(), which would quietly answer its default of 0 for a fraction.
        if (ms != std::trunc(ms))
            throw std::runtime_error("TypeError: \"timestamp\" is not an integer");
        // The limit lies below 2^53 (about 9.007e15), so every whole millisecond within it is held
        // exactly by a double, and the age subtraction in getLastSuccessfulProtocol cannot
        // overflow a qint64.
        if (std::fabs(ms) > kMaxTimestampMs)
            throw std::runtime_error("RangeError: \"timestamp\" is out of range");
        entry.timestamp = timestamp.toInteger();
    } else if (!timestamp.isUndefined() && !timestamp.isNull()) {
        throw std::runtime_error("TypeError: \"timestamp\" is not an integer");
    }
    return entry;
}

} // namespace

ProtocolMemory::ProtocolMemory(PreferenceStore &prefs, Clock &clock) : m_prefs(prefs), m_clock(clock) {}

std::unique_ptr<ProtocolMemory> ProtocolMemory::provide(AppScope &scope) {
    return std::make_unique<ProtocolMemory>(scope.get<PreferenceStore>(), scope.clock());
}

// Entries outlive the run that wrote them, so a changed prefix would leave the stored ones
// unreachable.
QString ProtocolMemory::keyFor(const QString &networkId) {
    return QLatin1String(Prefs::protocolMemoryPrefix) + networkId;
}

// The parameters are taken by value because the coroutine still uses them after the write has
// suspended it.
QCoro::Task<> ProtocolMemory::saveSuccessfulProtocol(QString networkId, QString protocolName) {
    auto &log = DebugLog::instance();
    try {
        // Epoch milliseconds of the wall clock, the same scale on which the reader computes the
        // age.
        const QJsonObject entry{{QStringLiteral("protocol"), protocolName},
                                {QStringLiteral("timestamp"), m_clock.wallNow().toMSecsSinceEpoch()}};
        const QString text = QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
        // Named, not awaited inside the condition: g++ 12 never destroys an awaited temporary there.
        const bool saved = co_await m_prefs.setString(keyFor(networkId), text);
        // Turned into an exception so that a refused write and a throwing one end in the same log
        // line below.
        if (!saved)
            throw std::runtime_error("the preference file could not be saved");
        log.log(kTag, QStringLiteral("Protocolo guardado: ") + protocolName + QStringLiteral(" para red ") +
                          quoted(networkId));
    } catch (const std::exception &e) {
        log.error(kTag, QStringLiteral("Error guardando protocolo en memoria"), e);
    }
}

QCoro::Task<std::optional<QString>> ProtocolMemory::getLastSuccessfulProtocol(QString networkId) {
    auto &log = DebugLog::instance();
    const QString key = keyFor(networkId);
    const std::optional<QString> text = m_prefs.getString(key);
    // An empty text counts as nothing stored and is not logged as an error, which parsing it would
    // cause.
    if (!text || text->isEmpty())
        co_return std::nullopt;

    Entry entry;
    try {
        entry = parseEntry(*text);
    } catch (const std::exception &e) {
        // An unreadable entry stays stored; a later success overwrites it.
        log.error(kTag, QStringLiteral("Error leyendo memoria de protocolo"), e);
        co_return std::nullopt;
    }
    // Without a timestamp the age is unknown, and without a protocol there is nothing to return.
    // The entry is not removed; the next success overwrites it.
    if (!entry.protocol || !entry.timestamp)
        co_return std::nullopt;

    const qint64 ageMs = m_clock.wallNow().toMSecsSinceEpoch() - *entry.timestamp;
    // The limit is 604800000 ms: an entry of exactly that age is still returned, one a millisecond
    // older is removed. A timestamp ahead of the present clock gives a negative age and is
    // returned too.
    if (ageMs <= kMaxAgeMs) {
        log.log(kTag, QStringLiteral("Memoria encontrada: ") + *entry.protocol +
                          QStringLiteral(" para red ") + quoted(networkId));
        co_return entry.protocol;
    }
    co_await m_prefs.remove(key);
    log.log(kTag,
            QStringLiteral("Memoria expirada para red ") + quoted(networkId) + QStringLiteral(", eliminada"));
    co_return std::nullopt;
}
