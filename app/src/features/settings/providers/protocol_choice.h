#pragma once

#include "shared/models/vpn_enums.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class PreferenceStore;

// The protocol screen's logic: the six protocol cards and the pinned port.
//
// A pinned port belongs to one protocol: "selected_port" holds the number and
// "selected_port_protocol" the protocol's display name, and the connection applies it to that
// protocol's link only. A chip is marked when both match. Tapping a chip:
// | chip                          | stored port          |
// |-------------------------------|----------------------|
// | "Auto" (automatic) of a card  | removed, if it was that card's port; never 0 |
// | the marked chip               | removed              |
// | any other chip                | that port, for that card's protocol |
// The state follows the store, so a port written elsewhere shows at once.
class ProtocolChoice : public QObject {
    Q_OBJECT
    Q_PROPERTY(int port READ port NOTIFY changed)
    Q_PROPERTY(QString portProtocol READ portProtocol NOTIFY changed)
public:
    explicit ProtocolChoice(PreferenceStore &prefs, QObject *parent = nullptr);

    static std::unique_ptr<ProtocolChoice> provide(AppScope &scope);

    // 0 when no port is pinned.
    int port() const { return m_port.value_or(0); }
    // The display name of the protocol the port is for; empty when none.
    QString portProtocol() const;

    Q_INVOKABLE bool isMarked(const QString &protocolId, int port) const;

    // Applies a tap on the chip `port` of the card `protocolId` (table above). Completes when
    // stored; fails with PreferenceWriteError when the store did not save (the marks then show
    // what the store holds).
    QCoro::Task<> tapChip(QString protocolId, int port);
    Q_INVOKABLE void tapChipFromView(const QString &protocolId, int port);

    // The cards, in display order: maps with id, name, tagline, badge, description, why, pros,
    // cons, accent, icon and ports (maps with label, port, isDefault).
    Q_INVOKABLE static QVariantList cards();

signals:
    void changed();

private:
    void reload();

    PreferenceStore &m_prefs;
    std::optional<int> m_port;
    std::optional<VpnProtocol> m_owner;
};
