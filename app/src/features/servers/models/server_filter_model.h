#pragma once

#include "features/servers/models/server_list_model.h"

#include <QAbstractProxyModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The catalogue as the servers tab, the search and the map show it: the rows of a ServerListModel
// that match the query and the region, favourites first, each group in the sort order.
//   query      occurs, lower-cased, in the lower-cased name or country (used as typed, spaces
//              included; the country code is not searched); empty keeps every server
//   region     all, or the server's upper-cased country code is in the region's set
//   sortOrder  ping: pingMs (absent as 9999), then mean load
//              load: mean load, then pingMs (absent as 9999)
//              name: by name, character codes (upper case before lower case)
// Servers equal under these keys keep the catalogue's order. Every change reaches the views as
// row changes, never a reset (a reset makes a view destroy and build again every row it shows):
// rows that leave are removed and rows that come are inserted, a run of neighbours per signal,
// and a new order of the rows that stay is one layout change. A change of many scattered runs is
// one removal of every row and one insertion of the new ones instead.
class ServerFilterModel : public QAbstractProxyModel {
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
    int count() const { return m_headCount + m_tailCount; }

    // Whether an upper-cased two-letter country code belongs to the region.
    static bool inRegion(Region region, const QString &countryCodeUpper);
    // A change of more runs of neighbouring rows than this is shown as the removal of every row
    // and the insertion of the new ones.
    static constexpr int kRunsOneByOne = 32;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

signals:
    void queryChanged();
    void regionChanged();
    void sortOrderChanged();
    void countChanged();

private:
    static bool accepts(const ServerListModel::Row &row, const QString &queryLower, Region region);
    bool lessThan(int left, int right) const;
    int sourceRowAt(int row) const { return row < m_headCount ? m_head[row] : m_tail[row - m_headCount]; }
    int sourceRows() const { return m_servers ? m_servers->count() : 0; }

    // Every source row in the sort order, and whether each passes the filter.
    void sortAll();
    // Puts `rows` (new, or with new keys) in their places among the others.
    void placeAgain(std::vector<int> rows);
    void filterAll(const QString &queryLower, Region region);
    std::vector<int> passing() const;
    // Shows `next` (source rows) in place of the rows shown: removals, one layout change for a new
    // order of the rows that stay, insertions.
    void show(std::vector<int> next);
    // How many runs of neighbours leave or come between the rows shown and `next`.
    int runs(const std::vector<int> &next, const std::vector<char> &inNext,
             const std::vector<char> &inNow) const;
    void setSteady();
    void rebuild();

    void sourceAboutToBeReset();
    void sourceReset();
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();

    QPointer<ServerListModel> m_servers;
    QList<QMetaObject::Connection> m_connections;
    QString m_query;
    QString m_queryLower;
    Region m_region = Region::All;
    SortOrder m_sortOrder = SortOrder::Ping;

    std::vector<int> m_order;   // every source row, sorted
    std::vector<char> m_passes; // by source row
    std::vector<int> m_shown;   // the source rows shown, sorted
    // The rows shown are m_head[0, m_headCount) then m_tail[0, m_tailCount): m_shown outside a
    // change, two parts of it while a change is announced run by run.
    const int *m_head = nullptr;
    int m_headCount = 0;
    const int *m_tail = nullptr;
    int m_tailCount = 0;
    QStringList m_idsBeforeLayout; // the shown servers' ids while the source reorders
};
