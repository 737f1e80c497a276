#pragma once

#include <QCborValue>
#include <QObject>
#include <QString>

// One subscription to an engine event channel: it re-emits that channel's events and error
// events for as long as it lives. Any number of listeners may connect to it.
class EventStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void event(const QCborValue &value);
    // `message` is a null QString when the engine gave none.
    void error(const QString &code, const QString &message);
};
