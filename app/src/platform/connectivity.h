#pragma once

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class AppScope;

// A kind of network link the machine is attached to. Only the links underneath count: our own
// tunnel coming up is not a change of network.
enum class ConnectionKind { wifi, mobile, ethernet, bluetooth, other, none };

// The platform's view of the current network: which kinds of link are up, and a change event.
// The desktop implementation reads QNetworkInformation; tests use FakeConnectivity.
class Connectivity : public QObject {
    Q_OBJECT
public:
    using Kinds = QList<ConnectionKind>;

    // The kinds the machine is on now; nullopt when the platform cannot tell.
    virtual std::optional<Kinds> currentKinds() const = 0;

    static QString kindName(ConnectionKind kind);
    static std::unique_ptr<Connectivity> provide(AppScope &scope);

signals:
    // The current kinds after a change. A report equal to the previous one is never sent, so
    // listeners see each network once.
    void changed(const QList<ConnectionKind> &kinds);

protected:
    // Implementations call this on every platform event; equal reports are swallowed here.
    void report(const Kinds &kinds);

private:
    std::optional<Kinds> m_lastReported;
};
