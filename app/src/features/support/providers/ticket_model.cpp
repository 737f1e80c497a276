/*
 * Turns the backend's CBOR maps into ticket and message records and gives the texts, colours and
 * icons shown for them. Two constant tables tie each status and category to its wire text and
 * label, and the lookups in both directions read those rows. TicketModel::fromJson reads the
 * ticket's own members first, then hands each element of the messages array to
 * TicketMessageModel::fromJson. Odd texts and times fall back to defaults, while a wrongly shaped
 * messages list or isAdmin throws, so the caller gets no partly filled ticket.
 */
#include "features/support/providers/ticket_model.h"

#include "shared/models/json_fields.h"
#include "shared/models/model_format_error.h"

#include <QCborArray>
#include <QCborValue>

namespace {

struct StatusRow {
    TicketStatus status;
    const char *wire;
    const char *label;
    QRgb colour; // 0: none of its own
};

// The first row doubles as the fallback of rowOf, so Open has to stay in front. Wire texts must be
// upper case, because fromString upper-cases its input before comparing.
constexpr StatusRow kStatuses[] = {
    {TicketStatus::Open, "OPEN", "Open", 0xFF3B82F6},
    {TicketStatus::InProgress, "IN_PROGRESS", "In Progress", 0xFFFF9800},
    {TicketStatus::Resolved, "RESOLVED", "Resolved", 0xFF00E676},
    {TicketStatus::Closed, "CLOSED", "Closed", 0},
};

struct CategoryRow {
    TicketCategory category;
    const char *wire;
    const char *label;
    const char *icon;
};

// Row order is what all() returns and so the order of the form. Other must keep index 4, which
// rowOf uses as its fallback: a new category inserted above it needs that index raised too.
constexpr CategoryRow kCategories[] = {
    {TicketCategory::ConnectionIssues, "CONNECTION_ISSUES", "Connection Issues", "wifi_off"},
    {TicketCategory::Billing, "BILLING", "Billing", "credit_card"},
    {TicketCategory::Account, "ACCOUNT", "Account", "person"},
    {TicketCategory::FeatureRequest, "FEATURE_REQUEST", "Feature Request", "lightbulb"},
    {TicketCategory::Other, "OTHER", "Other", "help_outline"},
};

// Falls back to the Open row for a value without a row, so a status added to the enum but not to
// the table would silently read as Open.
const StatusRow &rowOf(TicketStatus status) {
    for (const StatusRow &row : kStatuses)
        if (row.status == status)
            return row;
    return kStatuses[0];
}

const CategoryRow &rowOf(TicketCategory category) {
    for (const CategoryRow &row : kCategories)
        if (row.category == category)
            return row;
    return kCategories[4];
}

// A text member; absent, or a value of another kind, gives none.
std::optional<QString> textOf(const QCborValue &value) {
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

} // namespace

namespace TicketStatusX {

TicketStatus fromString(const std::optional<QString> &text) {
    if (!text)
        return TicketStatus::Open;
    // Case is the one difference forgiven: "in_progress" matches IN_PROGRESS, but "in progress"
    // with a space, or with blanks around it, ends as Open.
    const QString upper = text->toUpper();
    for (const StatusRow &row : kStatuses)
        if (upper == QLatin1String(row.wire))
            return row.status;
    return TicketStatus::Open;
}

QString wireText(TicketStatus status) {
    return QString::fromLatin1(rowOf(status).wire);
}

QString label(TicketStatus status) {
    return QString::fromLatin1(rowOf(status).label);
}

std::optional<QColor> badgeColor(TicketStatus status) {
    const QRgb colour = rowOf(status).colour;
    if (colour == 0)
        return std::nullopt;
    // fromRgba keeps the alpha byte, so a table colour needs its leading 0xFF to be drawn opaque.
    return QColor::fromRgba(colour);
}

} // namespace TicketStatusX

namespace TicketCategoryX {

TicketCategory fromString(const std::optional<QString> &text) {
    if (!text)
        return TicketCategory::Other;
    const QString upper = text->toUpper();
    for (const CategoryRow &row : kCategories)
        if (upper == QLatin1String(row.wire))
            return row.category;
    return TicketCategory::Other;
}

QString wireText(TicketCategory category) {
    return QString::fromLatin1(rowOf(category).wire);
}

QString label(TicketCategory category) {
    return QString::fromLatin1(rowOf(category).label);
}

QString iconName(TicketCategory category) {
    return QString::fromLatin1(rowOf(category).icon);
}

QList<TicketCategory> all() {
    QList<TicketCategory> list;
    for (const CategoryRow &row : kCategories)
        list << row.category;
    return list;
}

} // namespace TicketCategoryX

namespace TicketTimes {

std::optional<QDateTime> parse(const QCborValue &value) {
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The second format is tried only when the first yields an invalid time; a text that neither
    // can read gives none, and the callers put `now` in its place.
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // A zone designator gives an absolute time: shown in the person's own zone.
    return time.toLocalTime();
}

} // namespace TicketTimes

// Content of another kind than text becomes an empty string, but isAdmin is strict: a wrong kind
// throws instead of passing a message off as the person's own.
TicketMessageModel TicketMessageModel::fromJson(const QCborMap &map, const QDateTime &now) {
    TicketMessageModel message;
    message.content = textOf(map.value(QLatin1String("content"))).value_or(QString());
    const QCborValue isAdmin = map.value(QLatin1String("isAdmin"));
    if (!JsonFields::isAbsent(isAdmin)) {
        if (!isAdmin.isBool())
            throw ModelFormatError(QStringLiteral("isAdmin must be a boolean"));
        message.isAdmin = isAdmin.toBool();
    }
    message.createdAt = TicketTimes::parse(map.value(QLatin1String("createdAt"))).value_or(now);
    return message;
}

TicketModel TicketModel::fromJson(const QCborMap &map, const QDateTime &now) {
    TicketModel ticket;
    const QCborValue id = map.value(QLatin1String("id"));
    // An absent id leaves the ticket's id empty rather than failing; a present one goes through
    // textForm, not textOf, so it isn't dropped here merely for not being a string.
    if (!JsonFields::isAbsent(id))
        ticket.id = JsonFields::textForm(JsonFields::CborView(id));
    ticket.subject = textOf(map.value(QLatin1String("subject"))).value_or(QString());
    ticket.category = TicketCategoryX::fromString(textOf(map.value(QLatin1String("category"))));
    ticket.status = TicketStatusX::fromString(textOf(map.value(QLatin1String("status"))));
    ticket.createdAt = TicketTimes::parse(map.value(QLatin1String("createdAt"))).value_or(now);
    // Both times fall back to the same `now`, so a ticket lacking the two has equal created and
    // updated times.
    ticket.updatedAt = TicketTimes::parse(map.value(QLatin1String("updatedAt"))).value_or(now);

    const QCborValue messages = map.value(QLatin1String("messages"));
    if (!JsonFields::isAbsent(messages)) {
        if (!messages.isArray())
            throw ModelFormatError(QStringLiteral("messages must be a list"));
        for (const QCborValue &element : messages.toArray()) {
            if (!element.isMap())
                throw ModelFormatError(QStringLiteral("a message must be an object"));
            // Appended in the order received, without sorting; lastMessagePreview relies on the
            // newest message coming last. One malformed message makes the whole ticket fail.
            ticket.messages << TicketMessageModel::fromJson(element.toMap(), now);
        }
    }
    return ticket;
}

std::optional<QString> TicketModel::lastMessagePreview() const {
    if (messages.isEmpty())
        return std::nullopt;
    const QString &content = messages.last().content;
    // A text of exactly 80 units is returned whole, and an empty one gives an empty preview, not
    // none. Past this check, index 80 exists, which the at(cut) below needs.
    if (content.size() <= kPreviewLength)
        return content;
    // With 81 plain units the result is 80 plus three dots, 83 in all. If units 79 and 80 form a
    // pair, the cut drops to 79 and the result has 82.
    qsizetype cut = kPreviewLength;
    // Cutting between the halves of a pair would leave a broken character.
    if (content.at(cut - 1).isHighSurrogate() && content.at(cut).isLowSurrogate())
        --cut;
    return content.left(cut) + QStringLiteral("...");
}
