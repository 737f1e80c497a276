#pragma once

#include "shared/models/vpn_enums.h"

#include <QList>
#include <QString>

#include <optional>

// The fixed server ports a person may pin, per protocol, and which protocol a pinned port belongs
// to. A pinned port is kept as "selected_port" (the number) and "selected_port_protocol" (the
// protocol's display name); it changes only that protocol's link.
struct PortOption {
    QString label;
    int port = 0; // 0: the automatic choice
    bool isDefault = false;
};

namespace ProtocolPorts {

// The options offered on a protocol's card, automatic first; none for Auto.
const QList<PortOption> &options(VpnProtocol protocol);

// The protocol a stored port applies to. `storedProtocol` is the stored display name; a port
// stored before ports belonged to a protocol (no name) goes to the first protocol, in card order,
// that offers it, else to VLESS+Reality. A port outside 1..65535 applies nowhere.
std::optional<VpnProtocol> owner(qint64 port, const std::optional<QString> &storedProtocol);

} // namespace ProtocolPorts
