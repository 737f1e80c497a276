/*
 * Turns the servers of a source model into a few recommendation cards, shown as the rows of a list
 * model. The follower set up in the constructor calls recompute(), which reads the source, picks
 * again and replaces m_picks. rowCount(), data() and the properties read only m_picks, so they
 * keep showing the last picks until the next recompute. changed() follows each recompute, even one
 * with the same result.
 */
#include "features/servers/models/recommended_model.h"

RecommendedModel::RecommendedModel(QObject *parent)
    : QAbstractListModel(parent), m_follower([this] { recompute(); }) {}

void RecommendedModel::setSourceModel(QAbstractItemModel *model) {
    if (model == m_source)
        return;
    // recompute() reads m_source, so it is set before the follower gets the model and can call
    // back.
    m_source = model;
    m_follower.follow(model);
    emit sourceModelChanged();
}

int RecommendedModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RecommendedModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RecommendedPicks::Card &card = m_picks.cards[index.row()];
    const ServerModel &s = card.server;
    switch (role) {
    case ServerRole:
        return QVariant::fromValue(s);
    case ServerIdRole:
        return s.id;
    case Qt::DisplayRole:
    case NameRole:
        return s.name;
    case FlagEmojiRole:
        return s.flagEmoji();
    case LabelKeyRole:
        return RecommendedPicks::labelKey(card.kind);
    case EmojiRole:
        return RecommendedPicks::emoji(card.kind);
    case PingMsRole:
        return s.pingMs ? QVariant(*s.pingMs) : QVariant();
    case MeanLoadRole:
        return RecommendedPicks::meanLoad(s);
    case LatencyColorRole:
        // Undefined for the neutral text colour.
        if (const QColor c = RecommendedPicks::latencyColor(s.pingMs); c.isValid())
            return c;
        return {};
    case LoadColorRole:
        return RecommendedPicks::loadColor(RecommendedPicks::meanLoad(s));
    default:
        return {};
    }
}

QHash<int, QByteArray> RecommendedModel::roleNames() const {
    return {{ServerRole, "server"},       {ServerIdRole, "serverId"}, {NameRole, "name"},
            {FlagEmojiRole, "flagEmoji"}, {LabelKeyRole, "labelKey"}, {EmojiRole, "emoji"},
            {PingMsRole, "pingMs"},       {MeanLoadRole, "meanLoad"}, {LatencyColorRole, "latencyColor"},
            {LoadColorRole, "loadColor"}};
}

QString RecommendedModel::subtitleOf(const QVariant &server, const QString &lowLoadText) const {
    // bestValue() is an empty QVariant while there is no best server; that or any other value that
    // is not a server gives an empty text here.
    if (!server.canConvert<ServerModel>())
        return {};
    return RecommendedPicks::subtitle(server.value<ServerModel>(), lowLoadText);
}

void RecommendedModel::recompute() {
    const ServerRows rows(m_source);
    QList<const ServerModel *> servers;
    servers.reserve(rows.size());
    // The pointers lead into `rows`, which has to stay alive until pick() returns.
    for (int i = 0; i < rows.size(); ++i)
        servers.append(&rows.at(i).server);
    RecommendedPicks next = RecommendedPicks::pick(servers);
    // The same number of cards (the usual case while typing) changes their data only, so the
    // row of cards is not rebuilt on every keystroke.
    if (next.cards.size() == m_picks.cards.size()) {
        // The new picks are in place before the signal, as views read data() from it. With no
        // cards index(0) would be invalid, so nothing is emitted.
        m_picks = std::move(next);
        if (!m_picks.cards.isEmpty())
            emit dataChanged(index(0), index(count() - 1));
    } else {
        // Another number of cards, say 2 becoming 3, resets the model, since the cards are not
        // matched one by one.
        beginResetModel();
        m_picks = std::move(next);
        endResetModel();
    }
    emit changed();
}
