#pragma once

#include "shared/models/server_model.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class AppScope;
class ServersNotifier;

// The catalogue as a list model, for the server list, the search and the map (through
// ServerFilterModel). It follows the servers notifier's list with the smallest row changes: a new
// ping changes one row's data, a new server inserts its row, a server that left removes its row, a
// new order moves rows; it never resets for an update. Rows keep the catalogue's order.
class ServerListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ServerRole = Qt::UserRole + 1, // the whole ServerModel value
        IdRole,
        NameRole,
        CountryRole,
        CountryCodeRole,
        HostnameRole,
        FlagEmojiRole,
        CpuLoadRole,
        RamLoadRole,
        MeanLoadRole, // (cpuLoad + ramLoad) / 2
        PingMsRole,   // undefined when not measured
        ProtocolsRole,
        IsHealthyRole,
        IsFavoriteRole,
    };
    Q_ENUM(Role)

    explicit ServerListModel(QObject *parent = nullptr);
    // Follows the notifier: its list in the data form, no rows in the loading and error forms.
    explicit ServerListModel(ServersNotifier &servers, QObject *parent = nullptr);
    ~ServerListModel() override;

    static std::unique_ptr<ServerListModel> provide(AppScope &scope);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }

    // Replaces the rows with `servers` by removals, moves, insertions and data changes.
    void setServers(const QList<ServerModel> &servers);
    // Marks the favourite rows; changes the data of the rows whose mark changed.
    void setFavoriteIds(const QStringList &ids);

    // What the filter model reads, without going through QVariant.
    struct Row {
        ServerModel server;
        QString nameLower;
        QString countryLower;
        QString countryCodeUpper;
        double meanLoad = 0;
        int pingOrLast = 0; // pingMs, or kNoPing when not measured
        bool favorite = false;
        int nameRank = 0; // position by name (character codes), over all rows
    };
    static constexpr int kNoPing = 9999;
    const Row &row(int index) const { return m_rows[size_t(index)]; }
    bool hasFavorites() const { return !m_favoriteIds.isEmpty(); }

signals:
    void countChanged();

private:
    Row makeRow(const ServerModel &server) const;
    void removeMissing(const QSet<QString> &ids);
    void reorderKept(const QList<ServerModel> &servers);
    void insertAndUpdate(const QList<ServerModel> &servers);
    bool namesDiffer(const QList<ServerModel> &servers) const;
    void rankNames(const QList<ServerModel> &servers);

    std::vector<Row> m_rows;
    QSet<QString> m_favoriteIds;
    QHash<QString, int> m_nameRanks; // by id: the position by name among all servers
};
