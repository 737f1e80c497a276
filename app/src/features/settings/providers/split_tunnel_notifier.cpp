/*
 * Holds the list of applications for split tunnelling, fetched from the engine once when provided,
 * and sends each change back to it. The view works on maps built by appsForView(); the search and
 * quick-access helpers take such maps and return a subset in the same order, without touching the
 * held list.
 */
#include "features/settings/providers/split_tunnel_notifier.h"

#include "core/async/spawn.h"
#include "core/channel/vpn_service.h"
#include "core/scope/app_scope.h"

namespace {

// Desktop application identifiers with an icon of their own, shown first as quick access.
struct QuickApp {
    const char *id;
    const char *icon;
};
// Identifiers are compared exactly, so an application known under two identifiers needs an entry
// for each, as "vlc" and "org.videolan.VLC" have.
constexpr QuickApp kQuickApps[] = {
    {"firefox", "public"},       {"org.mozilla.firefox", "public"},
    {"chromium", "public"},      {"org.chromium.Chromium", "public"},
    {"google-chrome", "public"}, {"org.gnome.Maps", "map"},
    {"vlc", "play_circle"},      {"org.videolan.VLC", "play_circle"},
};

// appsForView() writes these map keys and the filters below read them, so both sides must use the
// same constants.
const QString kPackage = QStringLiteral("packageName");
const QString kName = QStringLiteral("appName");

} // namespace

SplitTunnelNotifier::SplitTunnelNotifier(VpnService &vpn, QObject *parent) : QObject(parent), m_vpn(vpn) {}

SplitTunnelNotifier::~SplitTunnelNotifier() = default;

std::unique_ptr<SplitTunnelNotifier> SplitTunnelNotifier::provide(AppScope &scope) {
    auto notifier = std::make_unique<SplitTunnelNotifier>(scope.get<VpnService>());
    // The notifier is returned without waiting for the list; changed() tells when it has arrived.
    spawn(notifier->load(), QStringLiteral("SPLIT"));
    return notifier;
}

QCoro::Task<> SplitTunnelNotifier::load() {
    // A weak handle to a member shows after the wait whether the notifier still exists; without
    // the check below, a late answer would write into a destroyed object.
    std::weak_ptr<int> alive = m_alive;
    auto fetch = EngineSettingMethods::getSplitTunnelApps(m_vpn);
    QList<SplitTunnelApp> apps = co_await std::move(fetch);
    if (alive.expired())
        co_return;
    m_apps = std::move(apps);
    m_loading = false;
    emit changed();
}

QCoro::Task<> SplitTunnelNotifier::toggleApp(QString packageName, bool excluded) {
    // The loop does not stop at the first match, so every entry with this identifier is changed.
    // The list moves before the engine is told, and a failed send does not move it back.
    for (SplitTunnelApp &app : m_apps) {
        if (app.packageName.value_or(QString()) == packageName)
            app.enabled = !excluded;
    }
    emit changed();
    auto send = EngineSettingMethods::setSplitTunnelApp(m_vpn, packageName, excluded);
    co_await std::move(send);
}

void SplitTunnelNotifier::setExcludedFromView(const QString &packageName, bool excluded) {
    spawn(toggleApp(packageName, excluded), QStringLiteral("SPLIT"));
}

QVariantList SplitTunnelNotifier::appsForView() const {
    QVariantList out;
    for (const SplitTunnelApp &app : m_apps) {
        const QString id = app.packageName.value_or(QString());
        // "excluded" is the inverse of `enabled`, matching toggleApp(): excluding sets `enabled`
        // to false, which reads as true here. An entry without the flag also shows as excluded.
        out << QVariantMap{{kPackage, id},
                           {kName, app.appName.value_or(QString())},
                           {QStringLiteral("excluded"), !app.enabled.value_or(false)},
                           {QStringLiteral("icon"), quickIcon(id)}};
    }
    return out;
}

QVariantList SplitTunnelNotifier::filtered(const QVariantList &apps, const QString &search) {
    if (search.isEmpty())
        return apps;
    const QString needle = search.toLower();
    QVariantList out;
    for (const QVariant &item : apps) {
        const QVariantMap app = item.toMap();
        // Either text may match: "mozilla" finds "org.mozilla.firefox" even when the name shown is
        // just "Firefox".
        if (app.value(kName).toString().toLower().contains(needle) ||
            app.value(kPackage).toString().toLower().contains(needle))
            out << item;
    }
    return out;
}

QVariantList SplitTunnelNotifier::quickAccess(const QVariantList &apps) {
    QVariantList out;
    for (const QVariant &item : apps) {
        if (!quickIcon(item.toMap().value(kPackage).toString()).isEmpty())
            out << item;
    }
    return out;
}

// An empty result means the application is not in the table, and quickAccess() relies on that to
// leave it out.
QString SplitTunnelNotifier::quickIcon(const QString &packageName) {
    for (const QuickApp &app : kQuickApps) {
        if (packageName == QLatin1String(app.id))
            return QString::fromLatin1(app.icon);
    }
    return {};
}
