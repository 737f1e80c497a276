#pragma once

#include "features/servers/models/server_list_model.h"

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The catalogue as the servers tab, the search and the map show it: the rows of a ServerListModel
// that match the query and the region, favourites first, each group in the sort order.
//   query      occurs, lower-cased, in the lower-cased name or country (used as typed, spaces
//              included; the country code is not searched); empty keeps every server
//   region     all, or the server's upper-cased country code is in the region's set
//   sortOrder  ping: pingMs (absent as 9999), then mean load
//              load: mean load, then pingMs (absent as 9999)
//              name: by name, character codes (upper case before lower case)
// Servers equal under these keys keep the catalogue's order. Row changes of the source reach the
// view as row changes; a new query or region filters without a reset unless it moves more than
// kResetAbove rows at once.
class ServerFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Region region READ region WRITE setRegion NOTIFY regionChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Region { All, Americas, Europe, Asia };
    Q_ENUM(Region)
    enum class SortOrder { Ping, Load, Name };
    Q_ENUM(SortOrder)

    explicit ServerFilterModel(QObject *parent = nullptr);

    // Only a ServerListModel is filtered; any other model shows no rows.
    void setSourceModel(QAbstractItemModel *model) override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    Region region() const { return m_region; }
    void setRegion(Region region);
    SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(SortOrder order);
    int count() const { return rowCount(); }

    // Whether an upper-cased two-letter country code belongs to the region.
    static bool inRegion(Region region, const QString &countryCodeUpper);
    // A filter change that moves more rows than this in or out is shown as a reset.
    static constexpr int kResetAbove = 256;

signals:
    void queryChanged();
    void regionChanged();
    void sortOrderChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    static bool accepts(const ServerListModel::Row &row, const QString &queryLower, Region region);
    void refilter(const QString &queryLower, Region region);

    ServerListModel *m_servers = nullptr;
    QString m_query;
    QString m_queryLower;
    Region m_region = Region::All;
    SortOrder m_sortOrder = SortOrder::Ping;
};
