#pragma once

#include "features/servers/models/server_rows.h"
#include "features/servers/utils/country_group.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The servers a list shows (`sourceModel`, the filtered catalogue), grouped by country for the
// maps: one row per upper-cased country code, in order of first appearance. Rows change in
// place when only the figures change; the rows are made anew when the set of countries changes.
class CountryGroupModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QAbstractItemModel *sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int serverCount READ serverCount NOTIFY changed)

public:
    enum Role {
        CodeRole = Qt::UserRole + 1,
        ServerCountRole,
        MeanLoadRole,
        AnyHealthyRole,
        BestPingRole, // undefined when no server has a latency
        FirstServerIdRole,
        FirstCountryRole,
        // The tile map view
        HasCoordinateRole,
        LatitudeRole,
        LongitudeRole,
        MarkerColorRole,
    };
    Q_ENUM(Role)

    explicit CountryGroupModel(QObject *parent = nullptr);

    QAbstractItemModel *sourceModel() const { return m_source; }
    void setSourceModel(QAbstractItemModel *model);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CountryGroup> &groups() const { return m_groups; }
    int count() const { return int(m_groups.size()); }
    int serverCount() const { return m_serverCount; }

    // The servers of a country (any case), in list order, as ServerModel values.
    Q_INVOKABLE QVariantList serversOf(const QString &code) const;
    // The first server of a country in list order; undefined when the country has none.
    Q_INVOKABLE QVariant firstServerOf(const QString &code) const;
    // Any server of the catalogue by id (the filter does not matter); undefined when absent.
    Q_INVOKABLE QVariant findServer(const QString &id) const;
    void flush() { m_follower.flush(); }

    static QList<CountryGroup> groupRows(const ServerRows &rows);

signals:
    void sourceModelChanged();
    void changed();

private:
    void recompute();

    QPointer<QAbstractItemModel> m_source;
    ModelFollower m_follower;
    QList<CountryGroup> m_groups;
    int m_serverCount = 0;
};
