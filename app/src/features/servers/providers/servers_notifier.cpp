/*
 * Keeps the server list, the favourites and the recents in memory and announces changes to them
 * through one signal. A load goes from the stored copy to the repository to the published state,
 * then writes the fetched list back to storage; on failure it settles for the list already shown,
 * then the stored copy, then the error form. The best-server choice probes the current list and
 * puts the measured times back into it. Coroutines can resume after this object is gone, so the
 * long ones hold a QPointer and check it before touching members again.
 */
#include "features/servers/providers/servers_notifier.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "data/services/tcp_prober.h"
#include "features/servers/providers/server_probes.h"
#include "features/servers/providers/server_repository.h"
#include "features/servers/providers/servers_backend.h"

#include <QCborMap>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

const QString kTag = QStringLiteral("SERVERS");
const QString kExcludedCountry = QStringLiteral("RU");

// Rethrows the stored exception because its type can only be examined inside a handler. The
// pointer must not be null; load calls this only after checking that a failure was caught.
QString failureText(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return DebugLog::describe(e);
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Dividing by 2.0 keeps the half: loads of 30 and 45 give 37.5, so close servers still sort apart.
double meanLoad(const ServerModel &s) {
    return (s.cpuLoad + s.ramLoad) / 2.0;
}

bool isExcluded(const ServerModel &s) {
    return s.countryCode.toUpper() == kExcludedCountry;
}

} // namespace

ServerListState ServerListState::data(QList<ServerModel> servers) {
    ServerListState s;
    s.m_form = Form::Data;
    s.m_servers = std::move(servers);
    return s;
}

ServerListState ServerListState::error(QString errorText) {
    ServerListState s;
    s.m_form = Form::Error;
    s.m_errorText = std::move(errorText);
    return s;
}

QVariantList ServerListState::serverValues() const {
    QVariantList values;
    values.reserve(m_servers.size());
    for (const ServerModel &s : m_servers)
        values.append(QVariant::fromValue(s));
    return values;
}

// Order counts: the same servers in another sequence are unequal. The size test comes first so
// that indexing the other list below stays in range.
bool ServerListState::operator==(const ServerListState &other) const {
    if (m_form != other.m_form || m_errorText != other.m_errorText ||
        m_servers.size() != other.m_servers.size())
        return false;
    for (qsizetype i = 0; i < m_servers.size(); ++i) {
        if (!m_servers[i].sameFields(other.m_servers[i]))
            return false;
    }
    return true;
}

ServersNotifier::ServersNotifier(ServersBackend &backend, PreferenceStore &prefs, TcpProber &prober,
                                 Clock &clock, Timings timings, QObject *parent)
    : QObject(parent), m_backend(backend), m_prefs(prefs), m_prober(prober), m_clock(clock),
      m_timings(timings),
      m_repository(std::make_shared<ServerRepository>(backend, clock, timings.listFreshness)) {
    // Favourites and recents are read before the load starts, so the first list it publishes is
    // already accompanied by the user's ids.
    loadFavoritesAndRecents();
    spawn(load(false), kTag);
}

ServersNotifier::~ServersNotifier() = default;

std::optional<QList<ServerModel>> ServersNotifier::currentList() const {
    if (!m_state.hasData())
        return std::nullopt;
    return m_state.servers();
}

void ServersNotifier::publish(ServerListState next) {
    if (next == m_state)
        return;
    // The state is replaced before the signal, so a slot that reads it back sees the new list.
    m_state = std::move(next);
    emit changed();
}

void ServersNotifier::republish() {
    // The derived lists read favourites and recents when the list state is published, so it is
    // published again even when unchanged; a state still loading becomes data (an empty list).
    // The error form stays, so the retry view stays.
    if (!m_state.hasError())
        m_state = ServerListState::data(m_state.hasData() ? m_state.servers() : QList<ServerModel>());
    // Emitted directly because a change of ids alone leaves the list state equal, and publish
    // would drop it.
    emit changed();
}

void ServersNotifier::refresh() {
    spawn(refreshServers(), kTag);
}

void ServersNotifier::toggleFavoriteOf(const QString &serverId) {
    spawn(toggleFavorite(serverId), kTag);
}

void ServersNotifier::setFavoriteOf(const QString &serverId, bool wanted) {
    spawn(setFavorite(serverId, wanted), kTag);
}

QCoro::Task<> ServersNotifier::refreshServers() {
    auto loading = load(true);
    co_await std::move(loading);
}

// An unreadable stored copy counts as none, so a single bad record can never keep the catalogue
// from being fetched.
QCoro::Task<std::optional<QList<ServerModel>>> ServersNotifier::readStoredCopy() {
    auto read = m_backend.cachedServers();
    const std::optional<QList<QCborMap>> records = co_await std::move(read);
    if (!records)
        co_return std::nullopt;
    QList<ServerModel> servers;
    servers.reserve(records->size());
    // One record that fails to parse discards the whole copy: if the seventh of ten throws, the
    // six already read are dropped too. After the wait this coroutine uses only locals and the
    // log, so it needs no lifetime check of its own.
    try {
        for (const QCborMap &record : *records)
            servers.append(ServerModel::fromJson(record));
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, QStringLiteral("_load: copia guardada ilegible, se descarta"), e);
        co_return std::nullopt;
    }
    co_return servers;
}

QCoro::Task<> ServersNotifier::load(bool force) {
    QPointer<ServersNotifier> self(this);
    DebugLog &log = DebugLog::instance();
    // The backend reference and its lifetime token are taken into locals now, because m_backend
    // cannot be read through this object once it has been destroyed.
    ServersBackend &backend = m_backend;
    const std::weak_ptr<const void> backendAlive = backend.lifetime();
    log.log(kTag, QStringLiteral("_load: iniciando carga (force=%1)").arg(force ? u"true" : u"false"));

    std::exception_ptr failure;
    try {
        // An unforced load shows the stored copy at once and then goes on to the repository; a
        // forced one goes straight there.
        if (!force) {
            auto read = readStoredCopy();
            const auto stored = co_await std::move(read);
            if (stored && !stored->isEmpty() && self) {
                publish(ServerListState::data(*stored));
                log.log(kTag, QStringLiteral("_load: %1 servidores desde cache").arg(stored->size()));
            }
        }
        if (!self)
            co_return;
        // This copy of the shared pointer keeps the repository alive through the wait, even if the
        // notifier is destroyed meanwhile.
        std::shared_ptr<ServerRepository> repository = m_repository;
        // Loading replaces only a state without data: a refresh leaves the current list on show,
        // while a retry from the error form goes back to loading.
        if (!m_state.hasData())
            publish(ServerListState::loading());
        auto fetch = repository->getServers(force);
        const QList<ServerModel> servers = co_await std::move(fetch);
        if (self) {
            publish(ServerListState::data(servers));
            log.log(kTag, QStringLiteral("_load: %1 servidores desde API").arg(servers.size()));
        }
        // Stored also when the notifier has gone, but never through a backend that has gone.
        if (backendAlive.expired())
            co_return;
        QList<QCborMap> records;
        for (const ServerModel &s : servers)
            records.append(s.toJson());
        // Spawned rather than awaited, so the load ends without waiting for the write.
        spawn(backend.cacheServers(std::move(records)), kTag);
    } catch (...) {
        // The exception is carried out of the handler because C++ forbids co_await inside a catch
        // block, and the fallback below has to wait for the stored copy.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;

    const QString text = failureText(failure);
    log.error(kTag, QStringLiteral("_load: error al cargar servidores"), text);
    if (!self)
        co_return;
    // Having data is not enough: republish can turn a loading state into an empty list, and that
    // must still reach the stored copy or the error form.
    if (m_state.hasData() && !m_state.servers().isEmpty()) {
        log.log(kTag, QStringLiteral("_load: manteniendo datos en cache tras error"));
        co_return;
    }
    auto read = readStoredCopy();
    const auto stored = co_await std::move(read);
    if (!self)
        co_return;
    if (stored && !stored->isEmpty()) {
        publish(ServerListState::data(*stored));
        log.log(kTag, QStringLiteral("_load: fallback a cache (%1 servidores)").arg(stored->size()));
        co_return;
    }
    log.error(kTag, QStringLiteral("_load: sin cache, mostrando error"));
    publish(ServerListState::error(text));
}

// The favourites key has a second writer (the server sheet's store), which also leaves the ids as
// the JSON text of an array; both forms are read.
std::optional<QStringList> ServersNotifier::readIds(const QString &key) const {
    // A native string list wins over JSON text. The text ["a","b"] gives both ids, but ["a",1]
    // gives nothing at all. An empty array gives an empty list, which differs from nothing:
    // storedFavorites falls back to memory only for the latter.
    if (auto list = m_prefs.getStringList(key))
        return list;
    if (const auto text = m_prefs.getString(key); text && !text->isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        if (!doc.isArray())
            return std::nullopt;
        QStringList ids;
        for (const QJsonValue &v : doc.array()) {
            if (!v.isString())
                return std::nullopt;
            ids.append(v.toString());
        }
        return ids;
    }
    return std::nullopt;
}

QCoro::Task<> ServersNotifier::writeIds(QString key, QStringList ids) {
    // Named, not awaited inside the condition: g++ 12 never destroys an awaited temporary there.
    auto write = m_prefs.setStringList(key, ids);
    // A failed write is only logged; the ids in memory stay as the caller set them. Key and ids
    // are taken by value so that they last through this wait.
    const bool saved = co_await std::move(write);
    if (!saved)
        DebugLog::instance().error(kTag, QStringLiteral("No se pudo guardar ") + key);
}

void ServersNotifier::loadFavoritesAndRecents() {
    m_favoriteIds = readIds(prefKey(Prefs::favoriteServers)).value_or(QStringList());
    m_favoriteIds.removeDuplicates();
    // Recents are taken as stored, with no trimming; the next addToRecent cuts them to the limit.
    m_recentIds = readIds(prefKey(Prefs::recentServers)).value_or(QStringList());
}

QCoro::Task<> ServersNotifier::addToRecent(QString serverId) {
    QStringList next = m_recentIds;
    // Removing before prepending moves a known id to the front instead of repeating it. With a, b,
    // c, d, e stored, adding c gives c, a, b, d, e, and adding f gives f, a, b, c, d.
    next.removeAll(serverId);
    next.prepend(serverId);
    while (next.size() > kMaxRecents)
        next.removeLast();
    m_recentIds = next;
    republish();
    auto write = writeIds(prefKey(Prefs::recentServers), next);
    co_await std::move(write);
}

// The favourites are one set, mirrored by the preference; the server sheet's store changes it only
// through here. Each change starts from what is stored now, so a value another run or an older
// build left (a list, or the JSON text of one) keeps its entries.
QStringList ServersNotifier::storedFavorites() const {
    QStringList ids = readIds(prefKey(Prefs::favoriteServers)).value_or(m_favoriteIds);
    ids.removeDuplicates();
    return ids;
}

QCoro::Task<> ServersNotifier::toggleFavorite(QString serverId) {
    // The target is worked out from the stored ids, the same source setFavorite starts from, and
    // not from m_favoriteIds, which may differ.
    const bool wanted = !storedFavorites().contains(serverId);
    auto change = setFavorite(serverId, wanted);
    co_await std::move(change);
}

QCoro::Task<> ServersNotifier::setFavorite(QString serverId, bool wanted) {
    QStringList next = storedFavorites();
    // Both tests are needed. If the store already holds x but memory does not, asking for x must
    // still go on, so that memory catches up and the change is signalled.
    if (wanted == next.contains(serverId) && next == m_favoriteIds)
        co_return;
    next.removeAll(serverId);
    if (wanted)
        next.append(serverId);
    m_favoriteIds = next;
    republish();
    auto write = writeIds(prefKey(Prefs::favoriteServers), next);
    co_await std::move(write);
}

QCoro::Task<std::optional<ServerModel>> ServersNotifier::selectBestServer() {
    QPointer<ServersNotifier> self(this);
    // The memo is set only after a completed choice, so an empty or unloaded list is tried again
    // on the next call. A reload does not clear it; it lapses by time alone.
    if (m_bestServer && m_bestServerAt && m_clock.now() - *m_bestServerAt < m_timings.bestServerMemo)
        co_return std::optional<ServerModel>(m_bestServer); // a copy: QCoro moves from an lvalue
    const std::optional<QList<ServerModel>> list = currentList();
    if (!list || list->isEmpty())
        co_return std::nullopt;
    // The results are matched to servers by position, so this copy must stay fixed while the
    // probes run, whatever happens to the shown list.
    const QList<ServerModel> servers = *list;

    QList<ProbeTarget> targets;
    targets.reserve(servers.size());
    for (const ServerModel &s : servers)
        targets.append(ProbeTarget::of(s));
    auto pass = probeAll(m_prober, std::move(targets), m_timings.tcpPingLimit, m_timings.probesAtOnce);
    const QList<std::optional<int>> results = co_await std::move(pass);
    QHash<QString, int> times;
    struct Candidate {
        ServerModel server;
        int ms;
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const std::optional<int> ms = results[i];
        if (!ms)
            continue;
        // Times are recorded for excluded servers too, so their ping is refreshed in the list
        // although they cannot become candidates.
        times.insert(servers[i].id, *ms);
        if (!isExcluded(servers[i]))
            candidates.push_back({servers[i], *ms});
    }
    if (!self)
        co_return std::nullopt;

    std::optional<ServerModel> best;
    if (!candidates.empty()) {
        // Lowest time wins, then lowest mean load, then list order through the stable sort. Among
        // 40 ms at 70%, 40 ms at 30% and 55 ms at 5%, the second is chosen.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            if (a.ms != b.ms)
                return a.ms < b.ms;
            return meanLoad(a.server) < meanLoad(b.server);
        });
        // The times go into the list shown now, by id: a load that finished during the probes
        // must not be replaced by the older list they started from.
        if (m_state.hasData()) {
            QList<ServerModel> current = m_state.servers();
            for (ServerModel &s : current) {
                if (const auto it = times.constFind(s.id); it != times.constEnd())
                    s = s.copyWith(*it);
            }
            publish(ServerListState::data(current));
        }
        const Candidate &first = candidates.front();
        best = first.server.copyWith(first.ms);
        DebugLog::instance().log(kTag, QStringLiteral("Mejor servidor: %1 (ping: %2ms, carga: %3%)")
                                           .arg(best->name)
                                           .arg(first.ms)
                                           .arg(QString::number(meanLoad(first.server), 'f', 0)));
    } else {
        // Reached when no server answered or only excluded ones did. The choice then rests on load
        // and health, and no times are published.
        QList<ServerModel> pool;
        for (const ServerModel &s : servers) {
            if (!isExcluded(s))
                pool.append(s);
        }
        // A list made up only of excluded servers is used whole, so the pool is never empty and
        // pool.first() below is valid.
        if (pool.isEmpty())
            pool = servers;
        std::stable_sort(pool.begin(), pool.end(), [](const ServerModel &a, const ServerModel &b) {
            return meanLoad(a) < meanLoad(b);
        });
        // The pool is in load order, so the first healthy server is the least loaded one. An
        // unhealthy server at 10% loses to a healthy one at 20%, but is taken if none is healthy.
        const auto healthy =
            std::find_if(pool.cbegin(), pool.cend(), [](const ServerModel &s) { return s.isHealthy(); });
        best = healthy != pool.cend() ? *healthy : pool.first();
    }
    m_bestServer = best;
    // The clock is read after the probes, so the memo window runs from the end of the choice.
    m_bestServerAt = m_clock.now();
    co_return best;
}
