/*
 * Groups a server list by country for the maps and answers lookups by country or id. The follower
 * is pointed at the source and calls back into recompute(), which builds the groups afresh and
 * then either updates the rows in place or resets the model. data() and the counts show what the
 * last recompute() found, whereas serversOf(), firstServerOf() and findServer() read the source on
 * each call.
 */
#include "features/servers/models/country_group_model.h"

#include "features/servers/utils/server_map_layout.h"

#include <QHash>

CountryGroupModel::CountryGroupModel(QObject *parent)
    : QAbstractListModel(parent), m_follower([this] { recompute(); }) {}

void CountryGroupModel::setSourceModel(QAbstractItemModel *model) {
    if (model == m_source)
        return;
    // Set before following, since recompute() reads m_source and must not see the old model when
    // the follower calls back. The model is not owned; the QPointer turns null if it is destroyed.
    m_source = model;
    m_follower.follow(model);
    emit sourceModelChanged();
}

int CountryGroupModel::rowCount(const QModelIndex &parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant CountryGroupModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CountryGroup &g = m_groups[index.row()];
    // Countries without a known coordinate report 0.0 for latitude and longitude, which is also a
    // real place, so a view has to ask hasCoordinate first.
    const auto coordinate = ServerMapLayout::coordinateOf(g.code);
    switch (role) {
    case Qt::DisplayRole:
    case CodeRole:
        return g.code;
    case ServerCountRole:
        return g.count();
    case MeanLoadRole:
        return g.meanLoad;
    case AnyHealthyRole:
        return g.anyHealthy;
    case BestPingRole:
        // An invalid QVariant reaches QML as undefined, which keeps "no latency" apart from a
        // latency of 0.
        return g.bestPingMs ? QVariant(*g.bestPingMs) : QVariant();
    case FirstServerIdRole:
        return g.serverIds.value(0);
    case FirstCountryRole:
        return g.firstCountry;
    case HasCoordinateRole:
        return coordinate.has_value();
    case LatitudeRole:
        return coordinate ? coordinate->lat : 0.0;
    case LongitudeRole:
        return coordinate ? coordinate->lon : 0.0;
    case MarkerColorRole:
        return ServerMapLayout::markerColor(g.meanLoad);
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryGroupModel::roleNames() const {
    return {{CodeRole, "code"},
            {ServerCountRole, "serverCount"},
            {MeanLoadRole, "meanLoad"},
            {AnyHealthyRole, "anyHealthy"},
            {BestPingRole, "bestPingMs"},
            {FirstServerIdRole, "firstServerId"},
            {FirstCountryRole, "firstCountry"},
            {HasCoordinateRole, "hasCoordinate"},
            {LatitudeRole, "latitude"},
            {LongitudeRole, "longitude"},
            {MarkerColorRole, "markerColor"}};
}

QList<CountryGroup> CountryGroupModel::groupRows(const ServerRows &rows) {
    QList<CountryGroup> groups;
    // Maps a code to its position in groups, which gives one pass over the rows and keeps the
    // order of first appearance. Positions stay valid when the list grows, where pointers into it
    // might not.
    QHash<QString, int> at;
    for (int i = 0; i < rows.size(); ++i) {
        const ServerListModel::Row &row = rows.at(i);
        auto it = at.constFind(row.countryCodeUpper);
        if (it == at.constEnd()) {
            it = at.insert(row.countryCodeUpper, int(groups.size()));
            groups.append(CountryGroup{row.countryCodeUpper, {}, row.server.country, 0, false, std::nullopt});
        }
        // Taken after the possible append, because an append can move the elements and leave a
        // reference dangling.
        CountryGroup &g = groups[*it];
        g.serverIds.append(row.server.id);
        g.meanLoad += row.meanLoad; // a sum until the end
        g.anyHealthy = g.anyHealthy || row.server.isHealthy();
        // Keeps the lowest latency and passes over servers without one: none, 80 and 45 give 45.
        if (row.server.pingMs && (!g.bestPingMs || *row.server.pingMs < *g.bestPingMs))
            g.bestPingMs = row.server.pingMs;
    }
    // Turns the sums into means: loads 20 and 40 add up to 60 and give 30. A group is created only
    // together with its first server, so the divisor is at least 1.
    for (CountryGroup &g : groups)
        g.meanLoad /= g.count();
    return groups;
}

QVariantList CountryGroupModel::serversOf(const QString &code) const {
    QVariantList servers;
    // The rows carry upper-cased codes, so the argument is brought to the same form before
    // comparing.
    const QString wanted = code.toUpper();
    const ServerRows rows(m_source);
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).countryCodeUpper == wanted)
            servers.append(QVariant::fromValue(rows.at(i).server));
    return servers;
}

QVariant CountryGroupModel::firstServerOf(const QString &code) const {
    const QString wanted = code.toUpper();
    const ServerRows rows(m_source);
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).countryCodeUpper == wanted)
            return QVariant::fromValue(rows.at(i).server);
    return {};
}

QVariant CountryGroupModel::findServer(const QString &id) const {
    const ServerRows rows(m_source);
    // Walks the underlying list rather than the rows shown, so a server hidden by the filter is
    // still found. Without such a list the answer is undefined.
    if (const ServerListModel *list = rows.list())
        for (int i = 0; i < list->count(); ++i)
            if (list->row(i).server.id == id)
                return QVariant::fromValue(list->row(i).server);
    return {};
}

void CountryGroupModel::recompute() {
    QList<CountryGroup> next = groupRows(ServerRows(m_source));
    int servers = 0;
    for (const CountryGroup &g : next)
        servers += g.count();
    // Compares the codes position by position, so a mere change of order counts too: ES, FR
    // becoming FR, ES resets the model, since each row would now stand for another country.
    bool sameCountries = next.size() == m_groups.size();
    for (qsizetype i = 0; sameCountries && i < next.size(); ++i)
        sameCountries = next[i].code == m_groups[i].code;
    if (sameCountries) {
        m_groups = std::move(next);
        // An empty list has no first or last index to report. No roles are named in the signal,
        // which tells views that all of them may have changed.
        if (!m_groups.isEmpty())
            emit dataChanged(index(0), index(count() - 1));
    } else {
        beginResetModel();
        m_groups = std::move(next);
        endResetModel();
    }
    // Stored before changed() goes out, so bindings on serverCount read the new total.
    m_serverCount = servers;
    emit changed();
}
