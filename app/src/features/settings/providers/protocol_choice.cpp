/*
 * Supplies the protocol cards with their ports, and keeps the one pinned port together with the
 * protocol that owns it. The pin lives in two preference keys; reload() reads them into m_port and
 * m_owner, setting both or clearing both. tapChip() writes only to the store, and the state
 * follows when valueChanged leads back to reload(). Protocols travel to and from the views as
 * their display name, which serves as the id.
 */
#include "features/settings/providers/protocol_choice.h"

#include "core/async/spawn.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"
#include "shared/models/protocol_ports.h"

namespace {

// valueChanged and remove() work with the key text, while get() and set() take the definition.
const QString kPortKey = prefKey(Prefs::selectedPort);
const QString kOwnerKey = prefKey(Prefs::selectedPortProtocol);

// table() fills the fields by position, so adding or moving a field means changing the rows there.
// The pointers refer to string literals, which last as long as the program.
struct Card {
    VpnProtocol protocol;
    const char *name;
    const char *tagline;
    const char *badge;
    const char *icon;
    const char *accent;
    const char *description;
    const char *why;
    QStringList pros;
    QStringList cons;
};

// Decoded as UTF-8 because some items hold a long dash, which Latin-1 cannot represent.
QStringList texts(std::initializer_list<const char *> items) {
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The row order is the order in which cards() lists them.
const QList<Card> &table() {
    static const QList<Card> cards = {
        {VpnProtocol::Auto, "Auto", "Recommended", "Recommended", "auto_awesome", "#6366F1",
         "Qorvane automatically tries all available protocols and selects the fastest one for your "
         "current network conditions.",
         "Choose Auto if you want the best performance without thinking about protocols. Qorvane "
         "continuously monitors and switches to the optimal protocol in the background.",
         texts({"Always uses the fastest available protocol", "Adapts to changing network conditions",
                "No configuration needed", "Works on all network types"}),
         texts({"Less predictable for advanced users", "May switch protocols mid-session on poor networks"})},
        {VpnProtocol::VlessReality, "VLESS+Reality", "Most Advanced", "Most Secure", "security", "#3B82F6",
         "The most advanced protocol available. Uses TLS 1.3 reality technology to defeat deep packet "
         "inspection, making VPN traffic look identical to regular HTTPS.",
         "Choose VLESS+Reality if you're in a heavily censored environment or need maximum obfuscation. "
         "This protocol is undetectable by even sophisticated DPI systems used by ISPs and governments.",
         texts({"Defeats deep packet inspection (DPI)", "Indistinguishable from regular HTTPS traffic",
                "Highest level of obfuscation available", "No traffic fingerprint"}),
         texts({"Slightly higher CPU usage than other protocols", "Requires Reality-compatible server"})},
        {VpnProtocol::Hysteria2, "Hysteria2", "Fastest", "", "bolt", "#10B981",
         "The fastest protocol for mobile and unreliable connections. Based on QUIC, it thrives on lossy "
         "networks where TCP-based protocols struggle.",
         "Choose Hysteria2 if you prioritize raw speed, especially on mobile data or unstable WiFi. It "
         "excels on connections with packet loss where traditional protocols degrade significantly.",
         texts({"Exceptional speed on mobile networks", "Built on QUIC (HTTP/3 technology)",
                "Resilient to packet loss", "Low latency for streaming and gaming"}),
         texts({"UDP-based, may be blocked on strict networks",
                "Higher bandwidth usage due to congestion control"})},
        {VpnProtocol::Cdn, "CDN Mode", "Works Anywhere", "", "cloud", "#F59E0B",
         "Routes your VPN traffic through a global Content Delivery Network. Even if VPN servers are "
         "blocked, CDN endpoints are almost never blocked as they serve legitimate websites.",
         "Choose CDN Mode if all other protocols fail in your region. CDN providers are too widely used "
         "to block without disrupting normal internet access, making this the last-resort option that "
         "always works.",
         texts({"Works even when VPN servers are blocked", "Global CDN edge nodes minimize latency",
                "Very difficult to block without collateral damage",
                "Reliable fallback for censored regions"}),
         texts({"Slowest of all protocols due to extra hops",
                "Slightly higher latency than direct protocols"})},
        {VpnProtocol::Wireguard, "WireGuard", "Simple & Fast", "", "speed", "#EF4444",
         "A modern, lightweight VPN protocol with state-of-the-art cryptography. WireGuard is built into "
         "the Linux kernel and offers exceptional performance with minimal code complexity.",
         "Choose WireGuard if you want a simple, fast, and modern VPN protocol. It uses ChaCha20 "
         "encryption and is ideal for mobile devices thanks to its low battery consumption and quick "
         "reconnection after network changes.",
         texts({"Extremely fast handshakes and reconnections", "Low battery consumption on mobile devices",
                "Modern, audited cryptography (ChaCha20, Curve25519)",
                "Minimal attack surface (~4,000 lines of code)"}),
         texts({"Less obfuscation than VLESS+Reality", "May be blocked by DPI in heavily censored regions"})},
        {VpnProtocol::AmneziaWg, "AmneziaWG", "Anti-Censorship", "Anti-DPI", "visibility_off", "#EF4444",
         "WireGuard with DPI obfuscation. Randomizes handshake patterns so Russian TSPU and Iranian DPI "
         "cannot detect it. Same speed as WireGuard, invisible to censors.",
         "Choose AmneziaWG if you are in Russia, Iran, or China where standard WireGuard is blocked. It "
         "adds junk-packet obfuscation that defeats Deep Packet Inspection while keeping WireGuard's "
         "speed.",
         texts({"Invisible to DPI — bypasses Russian TSPU and Iranian firewall",
                "Same speed as standard WireGuard", "ChaCha20 encryption + Curve25519 key exchange",
                "Auto-configured — no manual setup needed"}),
         texts({"Slightly higher latency than plain WireGuard (~5ms)",
                "Newer protocol — less battle-tested than VLESS+Reality"})},
    };
    return cards;
}

} // namespace

ProtocolChoice::ProtocolChoice(PreferenceStore &prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {
    // Read before connecting, so the object holds the stored pin as soon as it exists. Later a
    // change to either key runs reload(), so one tap that changes both keys can run it twice.
    reload();
    connect(&m_prefs, &PreferenceStore::valueChanged, this, [this](const QString &key) {
        if (key == kPortKey || key == kOwnerKey)
            reload();
    });
}

std::unique_ptr<ProtocolChoice> ProtocolChoice::provide(AppScope &scope) {
    return std::make_unique<ProtocolChoice>(scope.get<PreferenceStore>());
}

void ProtocolChoice::reload() {
    std::optional<int> port;
    std::optional<VpnProtocol> owner;
    // The result is gathered in locals first. If either get() throws, both locals are still empty,
    // so an earlier pin is cleared as a whole and not left half set.
    try {
        const auto stored = m_prefs.get(Prefs::selectedPort);
        if (stored) {
            // A port counts only when an owner is found for it; otherwise it is treated as no pin.
            // Without a stored port, the stored protocol is not looked at.
            owner = ProtocolPorts::owner(*stored, m_prefs.get(Prefs::selectedPortProtocol));
            if (owner)
                port = int(*stored);
        }
    } catch (...) {
        // a value of another kind pins nothing
    }
    // Compares the pair, so the same port moving to another protocol still counts as a change,
    // while a reload that finds nothing new emits nothing.
    if (port == m_port && owner == m_owner)
        return;
    m_port = port;
    m_owner = owner;
    emit changed();
}

QString ProtocolChoice::portProtocol() const {
    return m_owner ? vpnProtocolDisplayName(*m_owner) : QString();
}

// The port number alone is not enough: 443 pinned for one protocol must leave a 443 chip on
// another card unmarked.
bool ProtocolChoice::isMarked(const QString &protocolId, int port) const {
    return m_port && m_owner && *m_port == port && vpnProtocolDisplayName(*m_owner) == protocolId;
}

// protocolId is taken by value, so the coroutine owns its copy and does not depend on the caller's
// string. An unknown id or Auto ends the tap with nothing written.
QCoro::Task<> ProtocolChoice::tapChip(QString protocolId, int port) {
    const auto protocol = vpnProtocolFromDisplayName(protocolId);
    if (!protocol || *protocol == VpnProtocol::Auto)
        co_return;
    // With 443 pinned for this protocol, a tap on 443 gives false and removes the pin, a tap on
    // 8443 gives true and replaces it, and port 0 gives false.
    const bool pin = port > 0 && !isMarked(protocolId, port);
    // The automatic chip of one card leaves another card's port alone.
    if (port <= 0 && m_owner != protocol)
        co_return;
    bool saved = true;
    if (pin) {
        // Owner first: when nothing was pinned, an owner without a port is still no pin to
        // reload(), so the pin appears only once the port is written. If the owner is not saved,
        // the port is not touched.
        auto writeOwner = m_prefs.set(Prefs::selectedPortProtocol, protocolId);
        saved = co_await std::move(writeOwner);
        if (saved) {
            auto writePort = m_prefs.set(Prefs::selectedPort, port);
            saved = co_await std::move(writePort);
        }
    } else {
        // Port first: once it is gone, reload() finds no pin, whatever becomes of the owner key.
        // The reverse order would leave a port without its stored owner in between.
        auto removePort = m_prefs.remove(kPortKey);
        saved = co_await std::move(removePort);
        if (saved) {
            auto removeOwner = m_prefs.remove(kOwnerKey);
            saved = co_await std::move(removeOwner);
        }
    }
    // Nothing is rolled back: when the second step fails, the first stays in the store.
    if (!saved)
        throw PreferenceWriteError(kPortKey);
}

void ProtocolChoice::tapChipFromView(const QString &protocolId, int port) {
    spawn(tapChip(protocolId, port), QStringLiteral("SETTINGS"));
}

QVariantList ProtocolChoice::cards() {
    QVariantList out;
    for (const Card &card : table()) {
        QVariantList ports;
        for (const PortOption &option : ProtocolPorts::options(card.protocol))
            ports << QVariantMap{{QStringLiteral("label"), option.label},
                                 {QStringLiteral("port"), option.port},
                                 {QStringLiteral("isDefault"), option.isDefault}};
        // tapChip() turns this id back into a protocol, so the views must hand back `id` and not
        // `name`, which is the table's own text.
        out << QVariantMap{{QStringLiteral("id"), vpnProtocolDisplayName(card.protocol)},
                           {QStringLiteral("name"), QString::fromUtf8(card.name)},
                           {QStringLiteral("tagline"), QString::fromUtf8(card.tagline)},
                           {QStringLiteral("badge"), QString::fromUtf8(card.badge)},
                           {QStringLiteral("icon"), QString::fromUtf8(card.icon)},
                           {QStringLiteral("accent"), QString::fromUtf8(card.accent)},
                           {QStringLiteral("description"), QString::fromUtf8(card.description)},
                           {QStringLiteral("why"), QString::fromUtf8(card.why)},
                           {QStringLiteral("pros"), card.pros},
                           {QStringLiteral("cons"), card.cons},
                           {QStringLiteral("ports"), ports}};
    }
    return out;
}
