#pragma once

#include <QCborValue>
#include <QObject>

#include <memory>
#include <optional>

class EventStream;

// The engine's traffic-speed events, converted: one statsEvent per engine event, in megabits per
// second. Listeners connect to statsEvent and disconnect to stop listening; the stream itself
// lives as long as somebody holds it.
class StatsStream : public QObject {
    Q_OBJECT
public:
    struct Speed {
        double downloadMbps = 0.0;
        double uploadMbps = 0.0;
        bool operator==(const Speed &) const = default;
    };

    explicit StatsStream(std::shared_ptr<EventStream> events, QObject *parent = nullptr);
    ~StatsStream() override;

    // One engine event as speeds: each of "downloadMbps" and "uploadMbps" taken as a number (an
    // integer becomes a double), a missing or null value as 0.0, and an event that is not a map
    // as 0.0 and 0.0. nullopt when a value is present but not a number: the event is unreadable.
    static std::optional<Speed> convert(const QCborValue &event);

signals:
    void statsEvent(double downloadMbps, double uploadMbps);

private:
    void onEvent(const QCborValue &event);
    void onError(const QString &code, const QString &message);

    std::shared_ptr<EventStream> m_events;
};
