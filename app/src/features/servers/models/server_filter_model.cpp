#include "features/servers/models/server_filter_model.h"

#include "features/servers/models/server_list_model.h"

#include <QSet>

#include <cstdlib>

namespace {

QSet<QString> codes(std::initializer_list<const char *> list) {
    QSet<QString> set;
    for (const char *code : list)
        set.insert(QString::fromLatin1(code));
    return set;
}

const QSet<QString> &asia() {
    static const QSet<QString> set =
        codes({"JP", "KR", "CN", "HK", "TW", "SG", "IN", "TH", "VN", "MY", "PH", "ID",
               "MM", "KH", "LA", "BD", "PK", "LK", "NP", "MN", "KZ", "UZ", "AZ", "GE",
               "AM", "TR", "IL", "AE", "SA", "QA", "KW", "BH", "OM", "JO"});
    return set;
}

const QSet<QString> &europe() {
    static const QSet<QString> set =
        codes({"DE", "FR", "GB", "NL", "SE", "NO", "FI", "DK", "CH", "AT", "BE", "IT", "ES",
               "PT", "PL", "CZ", "HU", "RO", "BG", "HR", "SI", "SK", "LT", "LV", "EE", "LU",
               "IE", "CY", "MT", "AL", "RS", "BA", "ME", "MK", "IS", "MD", "UA", "RU"});
    return set;
}

const QSet<QString> &americas() {
    static const QSet<QString> set =
        codes({"US", "CA", "MX", "BR", "AR", "CL", "CO", "PE", "VE", "EC", "UY", "BO", "PY", "GY",
               "SR", "GT", "HN", "SV", "NI", "CR", "PA", "CU", "DO", "JM", "HT", "TT", "BB"});
    return set;
}

} // namespace

ServerFilterModel::ServerFilterModel(QObject *parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    sort(0);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &ServerFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ServerFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ServerFilterModel::countChanged);
}

void ServerFilterModel::setSourceModel(QAbstractItemModel *model) {
    m_servers = qobject_cast<ServerListModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
    sort(0);
}

void ServerFilterModel::setQuery(const QString &query) {
    if (query == m_query)
        return;
    m_query = query;
    refilter(query.toLower(), m_region);
    emit queryChanged();
}

void ServerFilterModel::setRegion(Region region) {
    if (region == m_region)
        return;
    refilter(m_queryLower, region);
    emit regionChanged();
}

bool ServerFilterModel::accepts(const ServerListModel::Row &row, const QString &queryLower, Region region) {
    if (!queryLower.isEmpty() && !row.nameLower.contains(queryLower) &&
        !row.countryLower.contains(queryLower))
        return false;
    return inRegion(region, row.countryCodeUpper);
}

void ServerFilterModel::refilter(const QString &queryLower, Region region) {
    // The proxy inserts or removes each run of rows on its own and re-indexes the whole list after
    // every run: for thousands of scattered rows (a query erased over a large catalogue) that
    // costs far more than filtering afresh, so a change whose shown count moves by many rows is
    // shown as a reset. (Typing or erasing a query only removes or only adds rows, so the count's
    // move is the number of rows that move.)
    int accepted = 0;
    const int rows = m_servers ? m_servers->count() : 0;
    for (int i = 0; i < rows; ++i)
        accepted += accepts(m_servers->row(i), queryLower, region) ? 1 : 0;
    if (std::abs(accepted - rowCount()) > kResetAbove) {
        beginResetModel();
        m_queryLower = queryLower;
        m_region = region;
        endResetModel();
    } else {
        m_queryLower = queryLower;
        m_region = region;
        invalidateRowsFilter();
    }
}

void ServerFilterModel::setSortOrder(SortOrder order) {
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    invalidate();
    emit sortOrderChanged();
}

bool ServerFilterModel::inRegion(Region region, const QString &countryCodeUpper) {
    switch (region) {
    case Region::All:
        return true;
    case Region::Americas:
        return americas().contains(countryCodeUpper);
    case Region::Europe:
        return europe().contains(countryCodeUpper);
    case Region::Asia:
        return asia().contains(countryCodeUpper);
    }
    return false;
}

bool ServerFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    return m_servers && accepts(m_servers->row(sourceRow), m_queryLower, m_region);
}

bool ServerFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    if (!m_servers)
        return left.row() < right.row();
    const ServerListModel::Row &a = m_servers->row(left.row());
    const ServerListModel::Row &b = m_servers->row(right.row());
    if (a.favorite != b.favorite)
        return a.favorite;
    switch (m_sortOrder) {
    case SortOrder::Ping:
        if (a.pingOrLast != b.pingOrLast)
            return a.pingOrLast < b.pingOrLast;
        if (a.meanLoad != b.meanLoad)
            return a.meanLoad < b.meanLoad;
        break;
    case SortOrder::Load:
        if (a.meanLoad != b.meanLoad)
            return a.meanLoad < b.meanLoad;
        if (a.pingOrLast != b.pingOrLast)
            return a.pingOrLast < b.pingOrLast;
        break;
    case SortOrder::Name:
        return a.nameRank < b.nameRank;
    }
    return left.row() < right.row();
}
