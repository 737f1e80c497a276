#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Which parts the servers tab shows, from the catalogue's form and the sizes of its lists:
//   loading                 the skeleton (and the header's refresh control is a ring)
//   error                   the friendly error state
//   data, nothing filtered  the empty state alone ("No results for \"q\"" or "No servers")
//   data                    recommended, then favourites (or the hint when there are none),
//                           then recents when there are any, then every filtered server
// In the map view the search, chips and sort are hidden and the map takes the list's place.
// It also writes the tab's log lines (tag "SERVERS").
class ServerListPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading MEMBER m_loading NOTIFY changed)
    Q_PROPERTY(bool failed MEMBER m_failed NOTIFY changed)
    Q_PROPERTY(bool mapView MEMBER m_mapView NOTIFY changed)
    Q_PROPERTY(int filteredCount MEMBER m_filtered NOTIFY changed)
    Q_PROPERTY(int favoritesCount MEMBER m_favorites NOTIFY changed)
    Q_PROPERTY(int recentsCount MEMBER m_recents NOTIFY changed)

    Q_PROPERTY(bool showFilters READ showFilters NOTIFY changed)
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY changed)
    Q_PROPERTY(bool showError READ showError NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool showList READ showList NOTIFY changed)
    Q_PROPERTY(bool showFavorites READ showFavorites NOTIFY changed)
    Q_PROPERTY(bool showFavoritesHint READ showFavoritesHint NOTIFY changed)
    Q_PROPERTY(bool showRecents READ showRecents NOTIFY changed)
    Q_PROPERTY(bool refreshIsRing READ refreshIsRing NOTIFY changed)

public:
    using QObject::QObject;

    bool hasData() const { return !m_loading && !m_failed; }
    bool showFilters() const { return !m_mapView; }
    bool showSkeleton() const { return !m_mapView && m_loading; }
    bool showError() const { return !m_mapView && !m_loading && m_failed; }
    bool showEmpty() const { return !m_mapView && hasData() && m_filtered == 0; }
    bool showList() const { return !m_mapView && hasData() && m_filtered > 0; }
    bool showFavorites() const { return showList() && m_favorites > 0; }
    bool showFavoritesHint() const { return showList() && m_favorites == 0; }
    bool showRecents() const { return showList() && m_recents > 0; }
    bool refreshIsRing() const { return m_loading; }

    // The empty state's line: `noResultsFor` and the query in straight double quotes, or
    // `noServers` when nothing was searched.
    Q_INVOKABLE static QString emptyText(const QString &query, const QString &noResultsFor,
                                         const QString &noServers) {
        return query.isEmpty() ? noServers : noResultsFor + QStringLiteral(" \"") + query + QLatin1Char('"');
    }

    // "Servidor seleccionado: <name> (<id>)"
    Q_INVOKABLE static void logSelection(const QString &name, const QString &id);
    // "Error al seleccionar servidor" with the failure.
    Q_INVOKABLE static void logSelectionError(const QString &failure);

signals:
    void changed();

private:
    bool m_loading = false;
    bool m_failed = false;
    bool m_mapView = false;
    int m_filtered = 0;
    int m_favorites = 0;
    int m_recents = 0;
};
