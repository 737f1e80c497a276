#pragma once

#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ServerListModel;

// The favourites or the recents of the servers tab, over the whole catalogue (neither filtered
// by the search nor sorted by the tab's order):
//   Favorites  the catalogue's favourite rows, in catalogue order
//   Recents    the servers of `recentIds` (newest first), in that order; an id that is not in
//              the catalogue is skipped and comes back in its place when its server does
// Both are empty while the catalogue is loading or failed (the list model has no rows then).
class ServerSubsetModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QStringList recentIds READ recentIds WRITE setRecentIds NOTIFY recentIdsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Kind { Favorites, Recents };
    Q_ENUM(Kind)

    explicit ServerSubsetModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QStringList recentIds() const { return m_recentIds; }
    void setRecentIds(const QStringList &ids);
    int count() const { return rowCount(); }

signals:
    void kindChanged();
    void recentIdsChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    ServerListModel *m_servers = nullptr;
    Kind m_kind = Kind::Favorites;
    QStringList m_recentIds;
    QHash<QString, int> m_recentRank;
};
