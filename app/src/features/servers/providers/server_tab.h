#pragma once

#include "features/servers/models/server_filter_model.h"

#include <QObject>

#include <memory>

class AppScope;
class ServerListModel;

// What the servers tab keeps for the whole run: its one filter (search, region, sort) over the
// catalogue, which its map view and the full-screen map read too. Every start begins with an
// empty query, all regions and the ping order; nothing is stored.
class ServerTab : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServerFilterModel *filter READ filter CONSTANT)

public:
    explicit ServerTab(ServerListModel &servers, QObject *parent = nullptr);
    static std::unique_ptr<ServerTab> provide(AppScope &scope);

    ServerFilterModel *filter() { return &m_filter; }

private:
    ServerFilterModel m_filter;
};
