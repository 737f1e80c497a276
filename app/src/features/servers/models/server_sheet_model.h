#pragma once

#include "shared/models/server_model.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <vector>

class Haptics;
class ServerConnection;
class ServerPingNotifier;
class ServerRecommendationNotifier;
class ServersNotifier;
class SnackbarQueue;

// The server sheet: the catalogue sorted by latency (the live measurement, else the stored one,
// else last), the favourites first in a section of their own and then every server again, the
// recommendation beside the rows, and the sheet's three commands (pick, star, refresh).
//
// While `active` (the sheet is open) the rows follow the catalogue, the pings, the favourites,
// the recommendation and the connection's selected server, and the pings are measured every
// minute; inactive, nothing is re-sorted and the minute timer is stopped. Row updates go by
// position (changed data, rows added or removed at the end), never a reset, so an open list keeps
// its scroll position while a new measurement reorders it.
class ServerSheetModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isPinging READ isPinging NOTIFY pingingChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // serverId, name, flagEmoji, reason, latency (number or undefined), meanLoad, selected;
    // empty when there is no recommendation.
    Q_PROPERTY(QVariantMap recommended READ recommended NOTIFY recommendedChanged)

public:
    enum class Content { Loading, Error, Empty, List };
    Q_ENUM(Content)

    enum Role {
        ServerRole = Qt::UserRole + 1,
        IdRole,
        NameRole,
        CountryRole,
        FlagEmojiRole,
        MeanLoadRole,
        LatencyRole, // undefined when there is none
        IsFavoriteRole,
        IsSelectedRole,
        SectionRole, // "favorites" or "all"
    };
    Q_ENUM(Role)

    struct Parts {
        ServersNotifier &servers;
        ServerPingNotifier &pings;
        ServerRecommendationNotifier &recommendation;
        ServerConnection &connection;
        Haptics &haptics;
        SnackbarQueue &snackbars;
    };

    explicit ServerSheetModel(QObject *parent = nullptr); // QML's; wired in app_wiring.cpp
    explicit ServerSheetModel(Parts parts, QObject *parent = nullptr);
    ~ServerSheetModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool active() const { return m_active; }
    // On: follow the sources, measure unless fresh, then every minute. Off: stop the minute timer.
    void setActive(bool on);
    Content content() const { return m_content; }
    int count() const { return int(m_rows.size()); }
    bool isPinging() const { return m_pinging; }
    bool refreshing() const { return m_refreshing; }
    QVariantMap recommended() const { return m_recommended; }

    // A pick: connects to the server (when connected, switches to it with the protocol selected
    // now). False when the id is not in the list.
    Q_INVOKABLE bool selectServer(const QString &serverId);
    // The star sets the membership it shows the opposite of. False when an addition is refused
    // because the favourites are full (three) (a notice says so); removals are always allowed.
    Q_INVOKABLE bool setFavorite(const QString &serverId, bool wanted);
    // Reloads the catalogue and measures afresh, both at once. `haptic` false when the control
    // that asked already gave its own feedback (the pull).
    Q_INVOKABLE void refresh(bool haptic = true);
    QCoro::Task<> handleRefresh(bool haptic = true);

    static inline const QString kLimitNotice =
        QStringLiteral("Maximo 3 favoritos. Quita uno para agregar otro.");

signals:
    void activeChanged();
    void contentChanged();
    void countChanged();
    void pingingChanged();
    void refreshingChanged();
    void recommendedChanged();

private:
    struct Row {
        ServerModel server;
        std::optional<int> latency;
        double meanLoad = 0;
        bool favorite = false;
        bool selected = false;
        bool inFavorites = false; // the row of the favourites section
        bool operator==(const Row &o) const {
            return server.sameFields(o.server) && latency == o.latency && favorite == o.favorite &&
                   selected == o.selected && inFavorites == o.inFavorites;
        }
    };

    void follow();
    void rebuild();
    void applyRows(std::vector<Row> next);
    void setRefreshing(bool on);

    ServersNotifier &m_servers;
    ServerPingNotifier &m_pings;
    ServerRecommendationNotifier &m_recommendation;
    ServerConnection &m_connection;
    Haptics &m_haptics;
    SnackbarQueue &m_snackbars;

    bool m_active = false;
    Content m_content = Content::Loading;
    bool m_pinging = false;
    bool m_refreshing = false;
    std::vector<Row> m_rows;
    QVariantMap m_recommended;
};
