#pragma once

#include "features/servers/models/server_list_model.h"

#include <QAbstractProxyModel>
#include <QObject>
#include <QPointer>

#include <functional>

// The catalogue rows a model shows, in its order, without going through QVariant: a
// ServerListModel itself or a proxy (of proxies) over one. Anything else shows no rows.
class ServerRows {
public:
    explicit ServerRows(const QAbstractItemModel *model = nullptr) { reset(model); }
    void reset(const QAbstractItemModel *model);

    bool valid() const { return m_list != nullptr; }
    int size() const;
    const ServerListModel::Row &at(int row) const;
    // The whole catalogue under the model (filtered or not); null when there is none.
    const ServerListModel *list() const { return m_list; }

private:
    const QAbstractItemModel *m_model = nullptr;
    const ServerListModel *m_list = nullptr;
};

// Calls `changed` once, from the event loop, after any burst of changes of a model (rows, data,
// layout, reset). A view built from the whole list recomputes once per burst, not once per row.
class ModelFollower : public QObject {
    Q_OBJECT

public:
    explicit ModelFollower(std::function<void()> changed, QObject *parent = nullptr);
    void follow(QAbstractItemModel *model);
    // Runs the pending call at once (for a reader that needs the new state now).
    void flush();

private:
    void schedule();

    std::function<void()> m_changed;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    bool m_pending = false;
};
