#include "core/channel/stats_stream.h"

#include "core/channel/event_stream.h"
#include "core/log/debug_log.h"

#include <QCborMap>

namespace {

const QString kTag = QStringLiteral("VPN");

// nullopt when present but not a number.
std::optional<double> speedValue(const QCborMap &map, const QString &key) {
    const QCborValue v = map.value(key);
    if (v.isUndefined() || v.isNull())
        return 0.0;
    if (v.isInteger())
        return double(v.toInteger());
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

} // namespace

StatsStream::StatsStream(std::shared_ptr<EventStream> events, QObject *parent)
    : QObject(parent), m_events(std::move(events)) {
    connect(m_events.get(), &EventStream::event, this, &StatsStream::onEvent);
    connect(m_events.get(), &EventStream::error, this, &StatsStream::onError);
}

StatsStream::~StatsStream() = default;

std::optional<StatsStream::Speed> StatsStream::convert(const QCborValue &event) {
    if (!event.isMap())
        return Speed{};
    const QCborMap map = event.toMap();
    const auto down = speedValue(map, QStringLiteral("downloadMbps"));
    const auto up = speedValue(map, QStringLiteral("uploadMbps"));
    if (!down || !up)
        return std::nullopt;
    return Speed{*down, *up};
}

void StatsStream::onEvent(const QCborValue &event) {
    const auto speed = convert(event);
    if (!speed) {
        // An unreadable event is an error of the stream: note it and wait for the next one.
        DebugLog::instance().error(kTag, QStringLiteral("Evento de estadisticas ilegible (ignorado)"));
        return;
    }
    emit statsEvent(speed->downloadMbps, speed->uploadMbps);
}

void StatsStream::onError(const QString &code, const QString &message) {
    // The engine reported a problem with the stream; the stream itself goes on.
    DebugLog::instance().error(kTag, QStringLiteral("Error en el flujo de estadisticas (ignorado)"),
                               QStringLiteral("code=") + code +
                                   (message.isNull() ? QString() : QStringLiteral(", ") + message));
}
