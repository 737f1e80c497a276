/*
 * Gives direct access to catalogue rows through any stack of proxies, and merges bursts of model
 * signals into one callback. The row reader finds the list at the bottom of the stack once, in
 * reset(), then maps each row down on demand.
 */
#include "features/servers/models/server_rows.h"

void ServerRows::reset(const QAbstractItemModel *model) {
    m_model = model;
    m_list = nullptr;
    const QAbstractItemModel *m = model;
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(m))
        m = proxy->sourceModel();
    m_list = qobject_cast<const ServerListModel *>(m);
}

int ServerRows::size() const {
    return m_list ? m_model->rowCount() : 0;
}

const ServerListModel::Row &ServerRows::at(int row) const {
    // Needs a valid() reader and a row below size(). Each pass maps the index one proxy down,
    // until it belongs to the list itself.
    QModelIndex index = m_model->index(row, 0);
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        index = proxy->mapToSource(index);
    return m_list->row(index.row());
}

ModelFollower::ModelFollower(std::function<void()> changed, QObject *parent)
    : QObject(parent), m_changed(std::move(changed)) {}

void ModelFollower::follow(QAbstractItemModel *model) {
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    if (model) {
        const auto later = [this] { schedule(); };
        m_connections << connect(model, &QAbstractItemModel::rowsInserted, this, later)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, later)
                      << connect(model, &QAbstractItemModel::rowsMoved, this, later)
                      << connect(model, &QAbstractItemModel::dataChanged, this, later)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, later)
                      << connect(model, &QAbstractItemModel::modelReset, this, later)
                      << connect(model, &QObject::destroyed, this, later);
    }
    schedule();
}

void ModelFollower::flush() {
    if (!m_pending)
        return;
    // Cleared before the callback, so a change made inside it schedules another run.
    m_pending = false;
    m_changed();
}

void ModelFollower::schedule() {
    if (m_pending)
        return;
    m_pending = true;
    // If flush() is called directly first, this queued call finds nothing pending and does
    // nothing.
    QMetaObject::invokeMethod(this, &ModelFollower::flush, Qt::QueuedConnection);
}
