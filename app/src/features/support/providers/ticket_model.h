#pragma once

#include <QCborMap>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A support ticket and its thread as the backend last sent them. Nothing is kept on the device:
// every record is rebuilt from a reply.

enum class TicketStatus { Open, InProgress, Resolved, Closed };

// In the order the new-ticket form offers them.
enum class TicketCategory { ConnectionIssues, Billing, Account, FeatureRequest, Other };

namespace TicketStatusX {
// Upper-cased, then matched against the wire texts; anything else (or nothing) is Open.
TicketStatus fromString(const std::optional<QString> &text);
QString wireText(TicketStatus status);
QString label(TicketStatus status);
// Closed has no colour of its own: the views draw it in the theme's secondary text colour.
std::optional<QColor> badgeColor(TicketStatus status);
} // namespace TicketStatusX

namespace TicketCategoryX {
// Upper-cased, then matched against the wire texts; anything else, "OTHER" included, is Other.
TicketCategory fromString(const std::optional<QString> &text);
QString wireText(TicketCategory category);
QString label(TicketCategory category);
// A Material icon name.
QString iconName(TicketCategory category);
QList<TicketCategory> all();
} // namespace TicketCategoryX

struct TicketMessageModel {
    QString content;
    bool isAdmin = false; // written by the support team
    QDateTime createdAt;  // local time

    // Throws ModelFormatError when "isAdmin" is present and not a boolean. `now` stands in for a
    // missing or unreadable time.
    static TicketMessageModel fromJson(const QCborMap &map, const QDateTime &now);

    bool operator==(const TicketMessageModel &) const = default;
};

struct TicketModel {
    static constexpr qsizetype kPreviewLength = 80;

    QString id;
    QString subject;
    TicketCategory category = TicketCategory::Other;
    TicketStatus status = TicketStatus::Open;
    QDateTime createdAt;                // local time
    QDateTime updatedAt;                // local time
    QList<TicketMessageModel> messages; // oldest first

    // The newest message cut to 80 UTF-16 units plus "..." (never inside a surrogate pair); none
    // without messages.
    std::optional<QString> lastMessagePreview() const;

    // Throws ModelFormatError when "messages" is present and not an array of objects, or a
    // message's "isAdmin" is not a boolean. Other odd values fall back to their defaults.
    static TicketModel fromJson(const QCborMap &map, const QDateTime &now);

    bool operator==(const TicketModel &) const = default;
};

namespace TicketTimes {
// An ISO-8601 date-time in local time: one with a zone designator is converted, one without is
// taken as local. None when absent or unreadable.
std::optional<QDateTime> parse(const QCborValue &value);
} // namespace TicketTimes
