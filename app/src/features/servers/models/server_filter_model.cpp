/*
 * Keeps a filtered and sorted view of a server list as arrays of source row numbers. m_order holds
 * every source row in sort order and m_passes flags, by source row, those that match; passing()
 * combines the two, and show() turns the difference from m_shown into row signals. Setters and
 * source signals update the arrays they affect and then go through show(); only a new source model
 * or a reset of the source resets this one. Views read the rows through the m_head and m_tail
 * spans, so code that changes m_shown has to call setSteady() before anything reads them again.
 */
#include "features/servers/models/server_filter_model.h"

#include "features/servers/models/server_list_model.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

QSet<QString> codes(std::initializer_list<const char *> list) {
    QSet<QString> set;
    for (const char *code : list)
        set.insert(QString::fromLatin1(code));
    return set;
}

const QSet<QString> &asia() {
    // Built on the first call and then shared, so testing a row costs one hash lookup.
    static const QSet<QString> set =
        codes({"JP", "KR", "CN", "HK", "TW", "SG", "IN", "TH", "VN", "MY", "PH", "ID",
               "MM", "KH", "LA", "BD", "PK", "LK", "NP", "MN", "KZ", "UZ", "AZ", "GE",
               "AM", "TR", "IL", "AE", "SA", "QA", "KW", "BH", "OM", "JO"});
    return set;
}

const QSet<QString> &europe() {
    static const QSet<QString> set =
        codes({"DE", "FR", "GB", "NL", "SE", "NO", "FI", "DK", "CH", "AT", "BE", "IT", "ES",
               "PT", "PL", "CZ", "HU", "RO", "BG", "HR", "SI", "SK", "LT", "LV", "EE", "LU",
               "IE", "CY", "MT", "AL", "RS", "BA", "ME", "MK", "IS", "MD", "UA", "RU"});
    return set;
}

const QSet<QString> &americas() {
    static const QSet<QString> set =
        codes({"US", "CA", "MX", "BR", "AR", "CL", "CO", "PE", "VE", "EC", "UY", "BO", "PY", "GY",
               "SR", "GT", "HN", "SV", "NI", "CR", "PA", "CU", "DO", "JM", "HT", "TT", "BB"});
    return set;
}

} // namespace

ServerFilterModel::ServerFilterModel(QObject *parent) : QAbstractProxyModel(parent) {}

void ServerFilterModel::setSourceModel(QAbstractItemModel *model) {
    // The old source is cut off first, so none of its signals can reach the handlers while the
    // arrays are rebuilt for the new one.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    beginResetModel();
    // Null for any other kind of model; sourceRows() is then 0 and rebuild() empties every array.
    m_servers = qobject_cast<ServerListModel *>(model);
    QAbstractProxyModel::setSourceModel(model);
    if (m_servers) {
        using M = QAbstractItemModel;
        // Moved rows take the layout handlers: both cases give the same servers new row numbers,
        // which are found again by id. A destroyed source leaves an empty view rather than row
        // numbers into a model that is gone.
        m_connections
            << connect(model, &M::modelAboutToBeReset, this, &ServerFilterModel::sourceAboutToBeReset)
            << connect(model, &M::modelReset, this, &ServerFilterModel::sourceReset)
            << connect(model, &M::rowsAboutToBeRemoved, this, &ServerFilterModel::sourceRowsAboutToBeRemoved)
            << connect(model, &M::rowsRemoved, this, &ServerFilterModel::sourceRowsRemoved)
            << connect(model, &M::rowsInserted, this, &ServerFilterModel::sourceRowsInserted)
            << connect(model, &M::dataChanged, this, &ServerFilterModel::sourceDataChanged)
            << connect(model, &M::layoutAboutToBeChanged, this,
                       &ServerFilterModel::sourceLayoutAboutToBeChanged)
            << connect(model, &M::layoutChanged, this, &ServerFilterModel::sourceLayoutChanged)
            << connect(model, &M::rowsAboutToBeMoved, this, &ServerFilterModel::sourceLayoutAboutToBeChanged)
            << connect(model, &M::rowsMoved, this, &ServerFilterModel::sourceLayoutChanged)
            << connect(model, &QObject::destroyed, this, [this] { setSourceModel(nullptr); });
    }
    const int before = count();
    rebuild();
    endResetModel();
    if (count() != before)
        emit countChanged();
}

// Replaces the rows without any row signal, so it may run only between beginResetModel() and
// endResetModel(). Sorting and filtering come first because passing() reads both results.
void ServerFilterModel::rebuild() {
    sortAll();
    filterAll(m_queryLower, m_region);
    m_shown = passing();
    setSteady();
}

// m_head points into the storage of m_shown, so it goes stale when that vector is assigned, erased
// from or grows.
void ServerFilterModel::setSteady() {
    m_head = m_shown.data();
    m_headCount = int(m_shown.size());
    m_tail = nullptr;
    m_tailCount = 0;
}

void ServerFilterModel::setQuery(const QString &query) {
    if (query == m_query)
        return;
    // A change of case only, "Ge" to "ge", is a new query with the same lower-cased text:
    // queryChanged() is emitted, but show() finds equal rows and stays silent.
    const QString lower = query.toLower();
    // A query that holds the last one can only narrow it: only the rows shown need a look.
    if (lower.contains(m_queryLower) && m_passes.size() == size_t(sourceRows())) {
        std::vector<int> next;
        next.reserve(m_shown.size());
        // From "ge" to "ger" only the rows matching "ge" are tested again. Without a source
        // m_shown is empty, so the null m_servers is not touched.
        for (int s : m_shown) {
            // A row that drops out also loses its flag, because a later passing(), after a new
            // sort order for instance, builds the view from the flags.
            const bool keep = accepts(m_servers->row(s), lower, m_region);
            if (keep)
                next.push_back(s);
            else
                m_passes[size_t(s)] = 0;
        }
        m_query = query;
        m_queryLower = lower;
        show(std::move(next));
    } else {
        m_query = query;
        m_queryLower = lower;
        filterAll(lower, m_region);
        show(passing());
    }
    emit queryChanged();
}

void ServerFilterModel::setRegion(Region region) {
    if (region == m_region)
        return;
    m_region = region;
    // The sort order does not depend on the region, so m_order stays as it is.
    filterAll(m_queryLower, region);
    show(passing());
    emit regionChanged();
}

void ServerFilterModel::setSortOrder(SortOrder order) {
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    // The flags are kept by source row and stay valid. The same rows pass, so show() has at most a
    // layout change to announce.
    sortAll();
    show(passing());
    emit sortOrderChanged();
}

// Tests the lower-cased copies kept in the row, so the query has to be lower-cased by the caller.
// Text matching either the name or the country is enough, but the region has to match as well.
bool ServerFilterModel::accepts(const ServerListModel::Row &row, const QString &queryLower, Region region) {
    if (!queryLower.isEmpty() && !row.nameLower.contains(queryLower) &&
        !row.countryLower.contains(queryLower))
        return false;
    return inRegion(region, row.countryCodeUpper);
}

// A code in none of the three sets, such as AU, or an empty code shows up only under Region::All.
bool ServerFilterModel::inRegion(Region region, const QString &countryCodeUpper) {
    switch (region) {
    case Region::All:
        return true;
    case Region::Americas:
        return americas().contains(countryCodeUpper);
    case Region::Europe:
        return europe().contains(countryCodeUpper);
    case Region::Asia:
        return asia().contains(countryCodeUpper);
    }
    return false;
}

// Favourites come before all others whatever the order. Under Ping, two servers that both have
// ping 40 and loads 30 and 20 compare by load, so the second comes first.
bool ServerFilterModel::lessThan(int left, int right) const {
    const ServerListModel::Row &a = m_servers->row(left);
    const ServerListModel::Row &b = m_servers->row(right);
    if (a.favorite != b.favorite)
        return a.favorite;
    switch (m_sortOrder) {
    case SortOrder::Ping:
        if (a.pingOrLast != b.pingOrLast)
            return a.pingOrLast < b.pingOrLast;
        if (a.meanLoad != b.meanLoad)
            return a.meanLoad < b.meanLoad;
        break;
    case SortOrder::Load:
        if (a.meanLoad != b.meanLoad)
            return a.meanLoad < b.meanLoad;
        if (a.pingOrLast != b.pingOrLast)
            return a.pingOrLast < b.pingOrLast;
        break;
    case SortOrder::Name:
        if (a.nameRank != b.nameRank)
            return a.nameRank < b.nameRank;
        break;
    }
    // The last tie-break also makes this a total order: std::sort is not stable, yet equal keys
    // end up in one fixed order, the same one that the merge in placeAgain() gives.
    return left < right; // equal keys keep the catalogue's order
}

void ServerFilterModel::sortAll() {
    m_order.resize(size_t(sourceRows()));
    std::iota(m_order.begin(), m_order.end(), 0);
    std::sort(m_order.begin(), m_order.end(), [this](int a, int b) { return lessThan(a, b); });
}

void ServerFilterModel::filterAll(const QString &queryLower, Region region) {
    const int rows = sourceRows();
    m_passes.assign(size_t(rows), 0);
    for (int i = 0; i < rows; ++i)
        m_passes[size_t(i)] = accepts(m_servers->row(i), queryLower, region) ? 1 : 0;
}

// Takes the given rows out, sorts only them and merges them back, which is cheaper than sorting
// everything when few rows changed. With m_order {3, 0, 2, 1} and rows {2}, the others are {3, 0,
// 1} and 2 goes wherever its new key belongs. Row numbers in m_order must already be those of the
// current source.
void ServerFilterModel::placeAgain(std::vector<int> rows) {
    const auto less = [this](int a, int b) { return lessThan(a, b); };
    // The marks serve both callers: changed rows are still in m_order and must not be doubled,
    // inserted rows are not in it yet.
    std::vector<char> moving(size_t(sourceRows()), 0);
    for (int s : rows)
        moving[size_t(s)] = 1;
    std::vector<int> others;
    others.reserve(m_order.size());
    for (int s : m_order)
        if (!moving[size_t(s)])
            others.push_back(s);
    // The others are still in order unless the source changed more keys than it announced so
    // far (a new name moves every name's rank): then everything is sorted afresh.
    if (!std::is_sorted(others.begin(), others.end(), less)) {
        sortAll();
        return;
    }
    std::sort(rows.begin(), rows.end(), less);
    // `others` is a copy, so m_order can be emptied and refilled by appending.
    m_order.clear();
    std::merge(others.begin(), others.end(), rows.begin(), rows.end(), std::back_inserter(m_order), less);
}

// Walks m_order rather than the source rows, so the result is already in sort order.
std::vector<int> ServerFilterModel::passing() const {
    std::vector<int> rows;
    rows.reserve(m_order.size());
    for (int s : m_order)
        if (m_passes[size_t(s)])
            rows.push_back(s);
    return rows;
}

// Neighbours are counted by place in the view, not by source row number. From {0, 1, 2, 3} to {0,
// 3, 5}, rows 1 and 2 leave as one run and 5 comes as another, which makes 2. Rows that stay but
// change order are not counted.
int ServerFilterModel::runs(const std::vector<int> &next, const std::vector<char> &inNext,
                            const std::vector<char> &inNow) const {
    int count = 0;
    bool inRun = false;
    for (int s : m_shown) {
        const bool leaves = !inNext[size_t(s)];
        count += leaves && !inRun ? 1 : 0;
        inRun = leaves;
    }
    inRun = false;
    for (int s : next) {
        const bool comes = !inNow[size_t(s)];
        count += comes && !inRun ? 1 : 0;
        inRun = comes;
    }
    return count;
}

// `next` holds current source rows without duplicates, in sort order. The change goes out in three
// stages, and after each signal count() and sourceRowAt() must describe exactly the rows announced
// so far, as views read them from inside the signal.
void ServerFilterModel::show(std::vector<int> next) {
    if (next == m_shown)
        return;
    const int before = count();
    const size_t rows = size_t(sourceRows());
    // Marks by source row make each membership test a single lookup instead of a search.
    std::vector<char> inNext(rows, 0);
    std::vector<char> inNow(rows, 0);
    for (int s : next)
        inNext[size_t(s)] = 1;
    for (int s : m_shown)
        inNow[size_t(s)] = 1;

    // Thousands of scattered runs (the first letter of a query, or its last one erased) cost a
    // view far more one by one than all at once: it then hands its delegates back to its pool
    // and takes them again for the new rows.
    if (runs(next, inNext, inNow) > kRunsOneByOne) {
        if (!m_shown.empty()) {
            beginRemoveRows(QModelIndex(), 0, int(m_shown.size()) - 1);
            // The array and the spans change between the begin and end calls: views still see the
            // old rows at the first and the new count at the second.
            m_shown.clear();
            setSteady();
            endRemoveRows();
        }
        if (!next.empty()) {
            beginInsertRows(QModelIndex(), 0, int(next.size()) - 1);
            m_shown = std::move(next);
            setSteady();
            endInsertRows();
        }
        if (count() != before)
            emit countChanged();
        return;
    }

    // Rows that leave, from the last, a signal per run of neighbours. The rows kept gather at the
    // end of the array, so what is shown in between is its start and its end.
    {
        // With shown {4, 7, 2, 9} where 7 and 9 leave: 9 goes as row 3, then 2 is copied to slot
        // 3. 7 goes as row 1 while the view reads {4, 7} from the start and {2} from the end. At
        // last 4 is copied to slot 2, and cutting the first two slots leaves {4, 2}.
        std::vector<int> &shown = m_shown;
        const int n = int(shown.size());
        int kept = n; // shown[kept, n): the rows kept after the rows not looked at yet
        int r = n - 1;
        while (r >= 0) {
            if (inNext[size_t(shown[size_t(r)])]) {
                // `kept` is always above r here, so the copy overwrites only a slot that was
                // already looked at.
                shown[size_t(--kept)] = shown[size_t(r)];
                --r;
                continue;
            }
            int first = r;
            while (first > 0 && !inNext[size_t(shown[size_t(first - 1)])])
                --first;
            m_head = shown.data();
            m_headCount = r + 1;
            m_tail = shown.data() + kept;
            m_tailCount = n - kept;
            // Going from the last row down, rows before `first` have not shifted, so array
            // positions double as view rows.
            beginRemoveRows(QModelIndex(), first, r);
            // Shortening the head is the removal itself; the array is not compacted until the loop
            // is done.
            m_headCount = first;
            endRemoveRows();
            r = first - 1;
        }
        shown.erase(shown.begin(), shown.begin() + kept);
        setSteady();
    }

    // The rows that stay, in their next order: one layout change when that order is new.
    std::vector<int> stay;
    stay.reserve(m_shown.size());
    for (int s : next)
        if (inNow[size_t(s)])
            stay.push_back(s);
    if (stay != m_shown) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> rowOf(rows, -1);
        for (size_t i = 0; i < stay.size(); ++i)
            rowOf[size_t(stay[i])] = int(i);
        const QModelIndexList persistent = persistentIndexList();
        // The old places are translated before m_shown is replaced, since sourceRowAt() reads it.
        // From {4, 2} to {2, 4}, an index on row 0 stands for source row 4 and moves to row 1.
        // Indexes of removed rows are already invalid by now, so each one left finds a place in
        // rowOf.
        std::vector<int> movedTo;
        movedTo.reserve(size_t(persistent.size()));
        for (const QModelIndex &index : persistent)
            movedTo.push_back(rowOf[size_t(sourceRowAt(index.row()))]);
        // Copied, not moved: the insertions below still read their tail from `stay`.
        m_shown = stay;
        setSteady();
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (qsizetype i = 0; i < persistent.size(); ++i)
            moved.append(index(movedTo[size_t(i)], persistent[i].column()));
        changePersistentIndexList(persistent, moved);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // Rows that come, from the first, a signal per run: what is shown in between is the start of
    // the next rows, then the rows that stay and were not reached yet.
    {
        // With stay {2, 4} and next {2, 8, 4}: 2 is passed, then 8 is inserted as row 1 while the
        // view reads {2} from `next` and {4} from `stay`. Extending the head by one makes that {2,
        // 8} and {4}. Going upwards, j is the final row of each run.
        const int m = int(next.size());
        int j = 0;
        int p = 0; // stay[p]: the next row that stays
        while (j < m) {
            if (inNow[size_t(next[size_t(j)])]) {
                ++j;
                ++p;
                continue;
            }
            int end = j + 1;
            while (end < m && !inNow[size_t(next[size_t(end)])])
                ++end;
            m_head = next.data();
            m_headCount = j;
            m_tail = stay.data() + p;
            m_tailCount = int(stay.size()) - p;
            beginInsertRows(QModelIndex(), j, end - 1);
            m_headCount = end;
            endInsertRows();
            j = end;
        }
        m_shown = std::move(next);
        // The spans still lead into the local vectors, so they are set back to m_shown before the
        // function returns.
        setSteady();
    }
    if (count() != before)
        emit countChanged();
}

QModelIndex ServerFilterModel::index(int row, int column, const QModelIndex &parent) const {
    if (parent.isValid() || row < 0 || row >= count() || column != 0)
        return {};
    return createIndex(row, column);
}

QModelIndex ServerFilterModel::parent(const QModelIndex &) const {
    return {};
}

int ServerFilterModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

int ServerFilterModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : 1;
}

QModelIndex ServerFilterModel::mapToSource(const QModelIndex &proxyIndex) const {
    // The row is checked against count() because an index kept from before a change may lie past
    // the end now.
    if (!m_servers || !proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= count())
        return {};
    return m_servers->index(sourceRowAt(proxyIndex.row()), 0);
}

// Searches the rows shown one by one, so calling it for every source row costs quadratic time. A
// row that the filter hides gives an invalid index.
QModelIndex ServerFilterModel::mapFromSource(const QModelIndex &sourceIndex) const {
    if (!m_servers || !sourceIndex.isValid() || sourceIndex.model() != m_servers)
        return {};
    for (int row = 0; row < count(); ++row)
        if (sourceRowAt(row) == sourceIndex.row())
            return index(row, 0);
    return {};
}

void ServerFilterModel::sourceAboutToBeReset() {
    beginResetModel();
}

void ServerFilterModel::sourceReset() {
    // Read before rebuild() replaces the counters, or the old count would be lost.
    const int before = count();
    rebuild();
    endResetModel();
    if (count() != before)
        emit countChanged();
}

// The rows leave the view while the source still holds them, so a view can read them during the
// announcement. m_order and m_passes keep them until sourceRowsRemoved().
void ServerFilterModel::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last) {
    if (parent.isValid())
        return;
    std::vector<int> next;
    next.reserve(m_shown.size());
    for (int s : m_shown)
        if (s < first || s > last)
            next.push_back(s);
    show(std::move(next));
}

void ServerFilterModel::sourceRowsRemoved(const QModelIndex &parent, int first, int last) {
    if (parent.isValid())
        return;
    // Later rows move up by the number removed: with rows 2 to 3 gone, {5, 2, 0, 3} becomes {3,
    // 0}. This only renumbers the same servers, so no signal is due.
    const int gone = last - first + 1;
    const auto shift = [&](std::vector<int> &rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int s) { return s >= first && s <= last; }),
                   rows.end());
        for (int &s : rows)
            if (s > last)
                s -= gone;
    };
    shift(m_order);
    shift(m_shown); // the same rows: the removed ones already left the view
    m_passes.erase(m_passes.begin() + first, m_passes.begin() + last + 1);
    setSteady();
}

void ServerFilterModel::sourceRowsInserted(const QModelIndex &parent, int first, int last) {
    if (parent.isValid())
        return;
    const int added = last - first + 1;
    // Everything from `first` on moves down: two rows inserted at 1 turn {0, 1, 3} into {0, 3, 5}.
    // All three arrays need the new numbers before placeAgain() and show(), which look rows up in
    // the source as it is now.
    for (int &s : m_shown)
        if (s >= first)
            s += added;
    setSteady();
    std::vector<char> passes(size_t(added), 0);
    for (int i = first; i <= last; ++i)
        passes[size_t(i - first)] = accepts(m_servers->row(i), m_queryLower, m_region) ? 1 : 0;
    m_passes.insert(m_passes.begin() + first, passes.begin(), passes.end());
    for (int &s : m_order)
        if (s >= first)
            s += added;
    std::vector<int> rows(static_cast<size_t>(added));
    std::iota(rows.begin(), rows.end(), first);
    placeAgain(std::move(rows));
    show(passing());
}

void ServerFilterModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                          const QList<int> &roles) {
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    // Only the announced rows are tested again; the flags of the others stay valid.
    for (int i = first; i <= last; ++i)
        m_passes[size_t(i)] = accepts(m_servers->row(i), m_queryLower, m_region) ? 1 : 0;
    std::vector<int> changed(size_t(last - first + 1));
    std::iota(changed.begin(), changed.end(), first);
    placeAgain(std::move(changed));
    show(passing());
    // The range is taken after show(), when the rows have their final places. It spans from the
    // lowest to the highest changed row: changed servers at view rows 2 and 7 are announced as 2
    // to 7, including the unchanged ones between them.
    int low = count();
    int high = -1;
    for (int row = 0; row < count(); ++row) {
        const int s = sourceRowAt(row);
        if (s >= first && s <= last) {
            low = std::min(low, row);
            high = row;
        }
    }
    if (high >= 0)
        emit dataChanged(index(low, 0), index(high, 0), roles);
}

// Row numbers mean other servers once the source has reordered, so the ids are noted while they
// still fit. Entry i belongs to m_shown[i].
void ServerFilterModel::sourceLayoutAboutToBeChanged() {
    m_idsBeforeLayout.clear();
    m_idsBeforeLayout.reserve(qsizetype(m_shown.size()));
    for (int s : m_shown)
        m_idsBeforeLayout.append(m_servers->row(s).server.id);
}

void ServerFilterModel::sourceLayoutChanged() {
    // The same servers at new source rows: find the shown ones again by id, then sort afresh.
    QHash<QString, int> rowOf;
    rowOf.reserve(sourceRows());
    for (int i = 0; i < sourceRows(); ++i)
        rowOf.insert(m_servers->row(i).server.id, i);
    for (size_t i = 0; i < m_shown.size(); ++i)
        m_shown[i] = rowOf.value(m_idsBeforeLayout.value(qsizetype(i)), m_shown[i]);
    m_idsBeforeLayout.clear();
    setSteady();
    // The flags follow the source rows and have to be made again too. Even with unchanged keys the
    // view's order may differ, as lessThan() settles ties by source row.
    filterAll(m_queryLower, m_region);
    sortAll();
    show(passing());
}
