#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <QCoroTask>

#include <optional>

class ChannelMessenger;

// A named request/response channel to the engine: invoke a method with an argument map (kept in
// its order) and await one result.
class MethodChannel {
public:
    MethodChannel(ChannelMessenger &messenger, QString name);

    const QString &name() const { return m_name; }

    // Resolves with the engine's result (null when it gave none). Fails with
    // - VpnException when the engine answers with an error: its code, and its message or else
    //   `failureText` (or method + " failed" when that is empty);
    // - MissingHandler when no engine runs or it does not implement the method;
    // - ChannelError when the call cannot complete (connection lost, frame too large).
    QCoro::Task<QCborValue> invokeMethod(QString method, std::optional<QCborMap> args = std::nullopt,
                                         QString failureText = {});

private:
    ChannelMessenger *m_messenger;
    QString m_name;
};
