/*
 * Holds the trusted names in memory and mirrors them to the preference store, which is read only
 * in the constructor. A change goes to the list first, then out through changed(), and last into
 * storage through persist(). Detection is a separate path that touches only the current network
 * and is never stored. The FromView methods hand the same coroutines to spawn() and return without
 * a result.
 */
#include "features/settings/providers/trusted_networks_notifier.h"

#include "core/async/spawn.h"
#include "core/channel/vpn_service.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"
#include "features/settings/services/engine_setting_methods.h"
#include "platform/connectivity.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString kKey = prefKey(Prefs::trustedNetworks);
const QString kTag = QStringLiteral("TRUSTED");
} // namespace

TrustedNetworksNotifier::TrustedNetworksNotifier(PreferenceStore &prefs, VpnService &vpn,
                                                 Connectivity &connectivity, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_vpn(vpn), m_connectivity(connectivity) {
    try {
        m_networks = decode(m_prefs.getString(kKey));
    } catch (...) {
        // a value of another kind reads as no list; the first change replaces it
    }
}

TrustedNetworksNotifier::~TrustedNetworksNotifier() = default;

std::unique_ptr<TrustedNetworksNotifier> TrustedNetworksNotifier::provide(AppScope &scope) {
    return std::make_unique<TrustedNetworksNotifier>(scope.get<PreferenceStore>(), scope.get<VpnService>(),
                                                     scope.get<Connectivity>());
}

QStringList TrustedNetworksNotifier::decode(const std::optional<QString> &stored) {
    if (!stored)
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QStringList names;
    for (const QJsonValue &value : doc.array()) {
        // One element that is not a text discards the whole list: ["Home", 5] reads as empty, not
        // as "Home".
        if (!value.isString())
            return {};
        names << value.toString();
    }
    return names;
}

QString TrustedNetworksNotifier::encode(const QStringList &names) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
}

bool TrustedNetworksNotifier::offerCurrent() const {
    if (!m_current)
        return false;
    const QString name = m_current->trimmed();
    return !name.isEmpty() && !m_networks.contains(name);
}

QCoro::Task<> TrustedNetworksNotifier::add(QString name) {
    const QString trimmed = name.trimmed();
    // A blank or already listed name ends here, with no signal and no write.
    if (trimmed.isEmpty() || m_networks.contains(trimmed))
        co_return;
    m_networks.append(trimmed);
    // Listeners see the new name before the write has finished, and it stays listed if the write
    // fails.
    emit changed();
    auto write = persist();
    co_await std::move(write);
}

QCoro::Task<> TrustedNetworksNotifier::remove(QString name) {
    // The name is matched exactly as given, without trimming. A name that is not in the list still
    // causes a signal and a rewrite.
    m_networks.removeAll(name);
    emit changed();
    auto write = persist();
    co_await std::move(write);
}

QCoro::Task<> TrustedNetworksNotifier::persist() {
    auto write = m_prefs.set(Prefs::trustedNetworks, encode(m_networks));
    const bool saved = co_await std::move(write);
    // The store reports failure as false; throwing carries it through add() and remove() to
    // whoever awaits them.
    if (!saved)
        throw PreferenceWriteError(kKey);
}

void TrustedNetworksNotifier::addFromView(const QString &name) {
    spawn(add(name), kTag);
}

void TrustedNetworksNotifier::removeFromView(const QString &name) {
    spawn(remove(name), kTag);
}

QCoro::Task<> TrustedNetworksNotifier::detectCurrentNetwork() {
    // Kept in the coroutine's own frame, so it can still be tested after the wait, when this
    // object may be gone.
    std::weak_ptr<int> alive = m_alive;
    // Numbers overlapping detections so that the latest wins: if 1 is still waiting when 2 starts,
    // the answer to 1 finds m_detection at 2 and is dropped.
    const quint64 detection = ++m_detection;
    if (m_current) {
        m_current.reset();
        emit changed();
    }
    const auto kinds = m_connectivity.currentKinds();
    if (!kinds || !kinds->contains(ConnectionKind::wifi))
        co_return;
    auto ask = EngineSettingMethods::getCurrentSsid(m_vpn);
    const std::optional<QString> ssid = co_await std::move(ask);
    // The alive test has to come first, because m_detection may only be read while the object
    // exists.
    if (alive.expired() || detection != m_detection || !ssid)
        co_return;
    m_current = ssid;
    emit changed();
}

void TrustedNetworksNotifier::detectFromView() {
    spawn(detectCurrentNetwork(), kTag);
}
