/*
 * Narrows the source list to favourites or recents and orders the result by source row or by
 * recency rank. Changing the kind or the ids invalidates the proxy, which runs both the filter and
 * the comparison again. The rank hash is derived from the id list and rebuilt together with it.
 */
#include "features/servers/models/server_subset_model.h"

#include "features/servers/models/server_list_model.h"

ServerSubsetModel::ServerSubsetModel(QObject *parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    // A star changes only this role; the proxy filters again on a change of its filter role.
    setFilterRole(ServerListModel::IsFavoriteRole);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &ServerSubsetModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ServerSubsetModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ServerSubsetModel::countChanged);
}

void ServerSubsetModel::setSourceModel(QAbstractItemModel *model) {
    // A source of another type leaves m_servers null, and then the filter rejects every row.
    m_servers = qobject_cast<ServerListModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
    // Without a sort column the proxy keeps source order and lessThan is not used.
    sort(0);
}

void ServerSubsetModel::setKind(Kind kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    invalidate();
    emit kindChanged();
}

void ServerSubsetModel::setRecentIds(const QStringList &ids) {
    if (ids == m_recentIds)
        return;
    m_recentIds = ids;
    m_recentRank.clear();
    // A repeated id keeps its last position: for a, b, a the ranks are b 1 and a 2, so b comes
    // first.
    for (int i = 0; i < ids.size(); ++i)
        m_recentRank.insert(ids[i], i);
    invalidate();
    emit recentIdsChanged();
}

bool ServerSubsetModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    if (!m_servers)
        return false;
    const ServerListModel::Row &row = m_servers->row(sourceRow);
    return m_kind == Kind::Favorites ? row.favorite : m_recentRank.contains(row.server.id);
}

bool ServerSubsetModel::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    if (m_kind == Kind::Recents && m_servers)
        return m_recentRank.value(m_servers->row(left.row()).server.id) <
               m_recentRank.value(m_servers->row(right.row()).server.id);
    return left.row() < right.row();
}
