#pragma once

// TCP targets that the client's server probes reach, one per catalogue server, on the server's
// own loopback host (127.0.0.x) at a port of the stand-in's choosing. The catalogue the stand-in
// serves carries those ports as each server's "portStandard".
//
// Each server's behaviour comes from the optional "simPing" member of its fixture entry (the
// member never reaches the client), and can be changed while running through
// POST /__control/pings {"<server id>": <behaviour>, ...}:
//
//   0 (default)   the connection opens at once
//   n > 0         the connection opens at the client's first SYN retry at or after n ms from the
//                 start of the probe pass (the kernel retries after 1 s, then 3 s, 7 s): a
//                 user-space stand-in cannot hold a handshake for less, so 1..1000 answer in about
//                 1 s and 1001..3000 in about 3 s. Held by a full accept queue; a pass counts as
//                 begun when any open target gets its first connection.
//   "silent"      never opens (the probe runs out of time)
//   "refuse"      refused at once (a port bound but not listening)

#include <QJsonValue>

class SimContext;

namespace simpings {
// The catalogue answer with each server's "portStandard" pointing at its target; "simPing"
// members removed.
QJsonValue withPingTargets(const QJsonValue &catalogue);
} // namespace simpings
