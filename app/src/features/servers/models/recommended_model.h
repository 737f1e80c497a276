#pragma once

#include "features/servers/models/server_rows.h"
#include "features/servers/utils/recommended_picks.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The recommended section of the servers tab over the list it shows (`sourceModel`, the filtered
// catalogue): the best server and the small cards (see RecommendedPicks), recomputed once after
// each burst of changes of the list.
class RecommendedModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QAbstractItemModel *sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    Q_PROPERTY(bool hasBest READ hasBest NOTIFY changed)
    Q_PROPERTY(QVariant best READ bestValue NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    enum Role {
        ServerRole = Qt::UserRole + 1,
        ServerIdRole,
        NameRole,
        FlagEmojiRole,
        LabelKeyRole, // "fastest", "lowestLoad", "closest"
        EmojiRole,
        PingMsRole, // undefined when not measured
        MeanLoadRole,
        LatencyColorRole, // invalid: the neutral text colour
        LoadColorRole,
    };
    Q_ENUM(Role)

    explicit RecommendedModel(QObject *parent = nullptr);

    QAbstractItemModel *sourceModel() const { return m_source; }
    void setSourceModel(QAbstractItemModel *model);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const RecommendedPicks &picks() const { return m_picks; }
    bool hasBest() const { return m_picks.best.has_value(); }
    QVariant bestValue() const { return hasBest() ? QVariant::fromValue(*m_picks.best) : QVariant(); }
    int count() const { return int(m_picks.cards.size()); }

    // The best card's second line; `lowLoadText` stands for a load below 30 %.
    Q_INVOKABLE QString subtitleOf(const QVariant &server, const QString &lowLoadText) const;
    // Recomputes now instead of from the event loop.
    void flush() { m_follower.flush(); }

signals:
    void sourceModelChanged();
    void changed();

private:
    void recompute();

    QPointer<QAbstractItemModel> m_source;
    ModelFollower m_follower;
    RecommendedPicks m_picks;
};
