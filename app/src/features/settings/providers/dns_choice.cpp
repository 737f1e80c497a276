/*
 * Keeps the table of selectable DNS servers and translates between an option id, the stored
 * setting and an address. The mapping functions are static and work from the table and their
 * arguments alone; the two FromView methods are the ones that change something, by handing an
 * address to SettingsNotifier. They store an address, not an id, so the selected option is worked
 * out again from that text by idForAddress().
 */
#include "features/settings/providers/dns_choice.h"

#include "core/scope/app_scope.h"
#include "features/settings/providers/settings_notifier.h"

#include <QHostAddress>

namespace {

struct Option {
    const char *id;
    const char *label;
    const char *address;
    const char *description;
    const char *icon;
    const char *accent;
};

// The row order is the order options() gives the views. An empty address marks a row without a
// fixed server, and the lookups below skip such a row.
constexpr Option kOptions[] = {
    {"qorvane", "Qorvane DNS", "10.0.0.1",
     "Recommended. Optimized for privacy and performance within the VPN tunnel.", "vpn_key", "#00E676"},
    {"cloudflare", "Cloudflare", "1.1.1.1", "Fastest public DNS. Excellent privacy policy, no query logging.",
     "bolt", "#F59E0B"},
    {"google", "Google", "8.8.8.8", "Reliable and widely used. Excellent uptime and global coverage.",
     "search", "#3B82F6"},
    {"quad9", "Quad9", "9.9.9.9", "Security-focused. Blocks domains associated with malware and phishing.",
     "shield", "#8B5CF6"},
    {"adguard", "AdGuard DNS", "94.140.14.14",
     "Ad and tracker blocking at the DNS level. Great for ad-free browsing.", "block", "#10B981"},
    {"custom", "Custom", "", "Enter your own DNS server address.", "edit", "#0EA5E9"},
};

} // namespace

DnsChoice::DnsChoice(SettingsNotifier &settings, QObject *parent) : QObject(parent), m_settings(settings) {}

std::unique_ptr<DnsChoice> DnsChoice::provide(AppScope &scope) {
    return std::make_unique<DnsChoice>(scope.get<SettingsNotifier>());
}

QVariantList DnsChoice::options() {
    QVariantList out;
    for (const Option &o : kOptions) {
        const QString id = QString::fromLatin1(o.id);
        out << QVariantMap{{QStringLiteral("id"), id},
                           {QStringLiteral("label"), QString::fromLatin1(o.label)},
                           {QStringLiteral("address"), QString::fromLatin1(o.address)},
                           {QStringLiteral("description"), QString::fromLatin1(o.description)},
                           {QStringLiteral("icon"), QString::fromLatin1(o.icon)},
                           {QStringLiteral("accent"), QString::fromLatin1(o.accent)},
                           {QStringLiteral("custom"), id == u"custom"}};
    }
    return out;
}

QString DnsChoice::idForAddress(const QString &stored) {
    if (stored == kQorvaneLabel)
        return QStringLiteral("qorvane");
    for (const Option &o : kOptions) {
        if (qstrlen(o.address) > 0 && stored == QLatin1String(o.address))
            return QString::fromLatin1(o.id);
    }
    return QStringLiteral("custom");
}

QString DnsChoice::addressFor(const QString &stored) {
    const QString id = idForAddress(stored);
    for (const Option &o : kOptions) {
        if (id == QLatin1String(o.id) && qstrlen(o.address) > 0)
            return QString::fromLatin1(o.address);
    }
    return stored;
}

std::optional<QString> DnsChoice::validAddress(const QString &typed) {
    const QString text = typed.trimmed();
    QHostAddress address;
    if (text.isEmpty() || !address.setAddress(text))
        return std::nullopt;
    switch (address.protocol()) {
    case QAbstractSocket::IPv4Protocol:
        // Only the dotted quad: short forms such as "10.1" are easy to mistype.
        if (text.count(QLatin1Char('.')) != 3)
            return std::nullopt;
        return text;
    case QAbstractSocket::IPv6Protocol:
        // IPv6 text is kept as typed apart from the trimming, so two spellings of one address are
        // stored as different strings.
        return text;
    default:
        return std::nullopt;
    }
}

// "custom" and unknown ids store nothing, since neither has a fixed address to send.
void DnsChoice::selectFromView(const QString &id) {
    for (const Option &o : kOptions) {
        if (id == QLatin1String(o.id) && qstrlen(o.address) > 0) {
            m_settings.setDnsServerFromView(QString::fromLatin1(o.address));
            return;
        }
    }
}

bool DnsChoice::saveCustomFromView(const QString &typed) {
    const auto address = validAddress(typed);
    if (!address)
        return false;
    m_settings.setDnsServerFromView(*address);
    return true;
}
