#pragma once

#include <QList>
#include <QObject>

#include <functional>

// A change notice the test sends by hand, handed to code that subscribes with a callback. It rides
// on a plain QObject's own signal, so it needs no moc of its own.
class ChangeSignal {
public:
    void fire() { m_object.setObjectName(QString::number(++m_fired)); }
    std::function<QMetaObject::Connection(std::function<void()>)> subscriber() {
        return [this](std::function<void()> callback) {
            QMetaObject::Connection c = QObject::connect(&m_object, &QObject::objectNameChanged, &m_object,
                                                         [callback](const QString &) { callback(); });
            m_connections << c;
            return c;
        };
    }
    // How many subscriptions are still connected.
    int receivers() const {
        int n = 0;
        for (const QMetaObject::Connection &c : m_connections)
            n += bool(c) ? 1 : 0;
        return n;
    }

private:
    QObject m_object;
    int m_fired = 0;
    QList<QMetaObject::Connection> m_connections;
};
