/*
 * Holds the catalogue as rows, each a server with the keys for filtering and sorting worked out in
 * advance, and turns each new list into row signals. Built over a ServersNotifier, it takes the
 * servers and then the favourites at once and again on each changed(). setServers() ranks the
 * names, removes rows whose id is gone, reorders the rest, then inserts and updates; each step
 * builds on the one before. Rows are matched by server id, so a list with repeated ids resets the
 * model instead.
 */
#include "features/servers/models/server_list_model.h"

#include "core/scope/app_scope.h"
#include "features/servers/providers/servers_notifier.h"

#include <algorithm>
#include <numeric>

ServerListModel::ServerListModel(QObject *parent) : QAbstractListModel(parent) {}

ServerListModel::ServerListModel(ServersNotifier &servers, QObject *parent) : ServerListModel(parent) {
    const auto follow = [this, &servers] {
        const ServerListState &state = servers.state();
        // A state without data empties the model. Rows made here take their flag from the
        // favourites known so far; the next call corrects and announces those that differ.
        setServers(state.hasData() ? state.servers() : QList<ServerModel>());
        setFavoriteIds(servers.favoriteIds());
    };
    connect(&servers, &ServersNotifier::changed, this, follow);
    // Fills the model right away instead of waiting for the first signal.
    follow();
}

ServerListModel::~ServerListModel() = default;

std::unique_ptr<ServerListModel> ServerListModel::provide(AppScope &scope) {
    return std::make_unique<ServerListModel>(scope.get<ServersNotifier>());
}

int ServerListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ServerListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex() has already bounded the row, which operator[] does not do.
    const Row &r = m_rows[size_t(index.row())];
    const ServerModel &s = r.server;
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return s.name;
    case ServerRole:
        return QVariant::fromValue(s);
    case IdRole:
        return s.id;
    case CountryRole:
        return s.country;
    case CountryCodeRole:
        return s.countryCode;
    case HostnameRole:
        return s.hostname;
    case FlagEmojiRole:
        return s.flagEmoji();
    case CpuLoadRole:
        return s.cpuLoad;
    case RamLoadRole:
        return s.ramLoad;
    case MeanLoadRole:
        return r.meanLoad;
    case PingMsRole:
        return s.pingMs ? QVariant(*s.pingMs) : QVariant();
    case ProtocolsRole:
        return s.protocols;
    case IsHealthyRole:
        return s.isHealthy();
    case IsFavoriteRole:
        return r.favorite;
    default:
        return {};
    }
}

QHash<int, QByteArray> ServerListModel::roleNames() const {
    return {{ServerRole, "server"},
            {IdRole, "serverId"},
            {NameRole, "name"},
            {CountryRole, "country"},
            {CountryCodeRole, "countryCode"},
            {HostnameRole, "hostname"},
            {FlagEmojiRole, "flagEmoji"},
            {CpuLoadRole, "cpuLoad"},
            {RamLoadRole, "ramLoad"},
            {MeanLoadRole, "meanLoad"},
            {PingMsRole, "pingMs"},
            {ProtocolsRole, "protocols"},
            {IsHealthyRole, "isHealthy"},
            {IsFavoriteRole, "isFavorite"}};
}

// Reads m_favoriteIds and m_nameRanks, so both have to be current before a row is made. Loads of
// 20 and 45 give a mean of 32.5; a missing ping becomes kNoPing so that rows compare as plain
// numbers.
ServerListModel::Row ServerListModel::makeRow(const ServerModel &server) const {
    Row r;
    r.server = server;
    r.nameLower = server.name.toLower();
    r.countryLower = server.country.toLower();
    r.countryCodeUpper = server.countryCode.toUpper();
    r.meanLoad = (server.cpuLoad + server.ramLoad) / 2.0;
    r.pingOrLast = server.pingMs.value_or(kNoPing);
    r.favorite = m_favoriteIds.contains(server.id);
    r.nameRank = m_nameRanks.value(server.id);
    return r;
}

void ServerListModel::setServers(const QList<ServerModel> &servers) {
    const int before = count();
    QSet<QString> ids;
    ids.reserve(servers.size());
    for (const ServerModel &s : servers)
        ids.insert(s.id);
    // Ranking sorts the whole list, so an update of loads or pings alone skips it. It comes before
    // any makeRow(), which copies the rank into the row.
    if (namesDiffer(servers))
        rankNames(servers);
    // Ids A, B, A give a set of 2 for 3 servers.
    if (ids.size() != servers.size()) {
        // Two servers under one id cannot be told apart row by row: start over.
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(size_t(servers.size()));
        for (const ServerModel &s : servers)
            m_rows.push_back(makeRow(s));
        endResetModel();
    } else {
        // The order matters: reorderKept() looks up every row's id in the new list, so the missing
        // ones have to be gone, and insertAndUpdate() uses list positions as row numbers, so the
        // kept ones have to be in the new order.
        removeMissing(ids);
        reorderKept(servers);
        insertAndUpdate(servers);
    }
    if (count() != before)
        emit countChanged();
}

void ServerListModel::removeMissing(const QSet<QString> &ids) {
    // From the end, one signal per run of adjacent rows.
    for (int last = count() - 1; last >= 0; --last) {
        if (ids.contains(m_rows[size_t(last)].server.id))
            continue;
        // With rows A, B, C, D and only A and D kept, D is passed and B and C go as one run, rows
        // 1 to 2. Working from the end leaves the numbers of the rows still to be checked
        // unchanged.
        int first = last;
        while (first > 0 && !ids.contains(m_rows[size_t(first - 1)].server.id))
            --first;
        beginRemoveRows(QModelIndex(), first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first;
    }
}

void ServerListModel::reorderKept(const QList<ServerModel> &servers) {
    QHash<QString, int> position;
    position.reserve(servers.size());
    for (int i = 0; i < servers.size(); ++i)
        position.insert(servers[i].id, i);
    // Each row's place in the new list. Rows A, B, C and the list C, A, X, B give {1, 3, 0}; the
    // gap left by X does no harm, as only the relative order counts. Sorting by it gives order {2,
    // 0, 1} and newRowOf {1, 2, 0}.
    std::vector<int> wanted(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        wanted[i] = position.value(m_rows[i].server.id);
    if (std::is_sorted(wanted.begin(), wanted.end()))
        return;
    // A new order of the same servers: rows move, views keep their items.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&wanted](int a, int b) { return wanted[size_t(a)] < wanted[size_t(b)]; });
    std::vector<int> newRowOf(m_rows.size());
    std::vector<Row> reordered;
    reordered.reserve(m_rows.size());
    for (size_t to = 0; to < order.size(); ++to) {
        newRowOf[size_t(order[to])] = int(to);
        reordered.push_back(std::move(m_rows[size_t(order[to])]));
    }
    m_rows = std::move(reordered);
    // Persistent indexes still carry old row numbers here; newRowOf takes each to the row its
    // server has now.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        moved.append(this->index(newRowOf[size_t(index.row())]));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ServerListModel::insertAndUpdate(const QList<ServerModel> &servers) {
    QSet<QString> present;
    present.reserve(qsizetype(m_rows.size()));
    for (const Row &r : m_rows)
        present.insert(r.server.id);
    int changedFirst = -1;
    int changedLast = -1;
    // Announces the changed rows gathered so far as one range and starts a new one; with none
    // gathered it does nothing.
    const auto flushChanged = [&] {
        if (changedFirst >= 0)
            emit dataChanged(index(changedFirst), index(changedLast));
        changedFirst = changedLast = -1;
    };
    int i = 0;
    while (i < servers.size()) {
        // With rows A, C and the list A, B, C, B is inserted at 1, which puts C on row 2, its
        // place in the list. Changes gathered so far are announced before that, so a listener to
        // the insertion does not meet changed rows it was not told of.
        if (!present.contains(servers[i].id)) {
            // The kept rows are already in the new order, so each run of new servers goes in
            // at its own place.
            flushChanged();
            int end = i + 1;
            while (end < servers.size() && !present.contains(servers[end].id))
                ++end;
            beginInsertRows(QModelIndex(), i, end - 1);
            std::vector<Row> added;
            added.reserve(size_t(end - i));
            for (int k = i; k < end; ++k)
                added.push_back(makeRow(servers[k]));
            m_rows.insert(m_rows.begin() + i, std::make_move_iterator(added.begin()),
                          std::make_move_iterator(added.end()));
            endInsertRows();
            i = end;
            continue;
        }
        Row &row = m_rows[size_t(i)];
        // Changed rows 2, 3 and 6 go out as two signals: reaching 6 announces 2 to 3, and the call
        // after the loop announces 6.
        if (!row.server.sameFields(servers[i])) {
            // The last run is announced before this row changes: a listener of that run sees no
            // row changed that it was not told of.
            if (changedFirst >= 0 && changedLast != i - 1)
                flushChanged();
            row = makeRow(servers[i]);
            if (changedFirst < 0)
                changedFirst = i;
            changedLast = i;
        }
        ++i;
    }
    flushChanged();
}

bool ServerListModel::namesDiffer(const QList<ServerModel> &servers) const {
    if (size_t(servers.size()) != m_rows.size())
        return true;
    for (int i = 0; i < servers.size(); ++i) {
        // Compared place by place, so a mere reorder counts as a difference too: equal names are
        // ranked by their place in the list.
        const ServerModel &now = m_rows[size_t(i)].server;
        if (now.id != servers[i].id || now.name != servers[i].name)
            return true;
    }
    return false;
}

// Gives each list position its own rank, so sorting by name later compares integers only. Names
// "b", "A", "b" get ranks 1, 0, 2: "A" has the lower code, and the equal names keep their list
// order.
void ServerListModel::rankNames(const QList<ServerModel> &servers) {
    std::vector<int> order(size_t(servers.size()));
    std::iota(order.begin(), order.end(), 0);
    // Character codes, no locale rules: "Zurich" comes before "amsterdam".
    std::sort(order.begin(), order.end(), [&servers](int a, int b) {
        const int c = QString::compare(servers[a].name, servers[b].name, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a < b;
    });
    m_nameRanks.clear();
    m_nameRanks.reserve(servers.size());
    for (size_t rank = 0; rank < order.size(); ++rank)
        m_nameRanks.insert(servers[order[rank]].id, int(rank));
    // Rows that stay take their new rank now; among unchanged names the order is the same, so a
    // sorted view stays sorted until the rows that did change are announced.
    for (Row &row : m_rows)
        row.nameRank = m_nameRanks.value(row.server.id);
}

void ServerListModel::setFavoriteIds(const QStringList &ids) {
    QSet<QString> next(ids.begin(), ids.end());
    if (next == m_favoriteIds)
        return;
    // Ids without a row are kept as well, so a favourite that joins the list later gets its flag
    // from makeRow().
    m_favoriteIds = std::move(next);
    for (int i = 0; i < count(); ++i) {
        Row &row = m_rows[size_t(i)];
        const bool favorite = m_favoriteIds.contains(row.server.id);
        // Going from favourites {A, B} to {B, C} signals A and C but not B. Each flag changes
        // right before its own signal, so a sorting listener never finds rows changed ahead of
        // their announcement.
        if (favorite == row.favorite)
            continue;
        row.favorite = favorite;
        emit dataChanged(index(i), index(i), {IsFavoriteRole});
    }
}
