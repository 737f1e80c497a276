/*
 * Words the times of tickets and messages and checks the fields of the new-ticket form. The time
 * functions take the current moment as an argument where they need it, so the same input gives the
 * same choice of wording. Ages are whole seconds divided down by the constants below. The field
 * checks return text keys, not finished texts, and leave the translating to the caller.
 */
#include "features/support/utils/support_format.h"

#include "core/l10n/app_strings.h"
#include "features/support/providers/ticket_model.h"

#include <QVariantMap>

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kWeek = 7 * kDay;
constexpr qsizetype kSubjectMin = 5;
constexpr qsizetype kMessageMin = 10;

// Replaces each "{n}" in the looked-up text; a translation without that mark shows no number.
QString withCount(const QString &key, qint64 count, const QString &language) {
    return AppStrings::get(key, language).replace(QLatin1String("{n}"), QString::number(count));
}

// An invalid time has month and day 0, which gives an empty month followed by " 0".
QString monthAndDay(const QDateTime &time) {
    return SupportFormat::monthAbbreviation(time.date().month()) + QLatin1Char(' ') +
           QString::number(time.date().day());
}

// Emptiness is tested first, so a field of blanks reports the required key and not the length one.
// For a subject, "  abcd " trims to 4 units, under 5, and is too short.
QString problemOf(const QString &text, qsizetype minimum, const char *required, const char *tooShort) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString::fromLatin1(required);
    if (trimmed.size() < minimum)
        return QString::fromLatin1(tooShort);
    return {};
}

} // namespace

namespace SupportFormat {

QString monthAbbreviation(int month) {
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(kMonths[month - 1]);
}

QString listDate(const QDateTime &time, const QDateTime &now, const QString &language) {
    // Negative for a future time and 0 when either time is invalid, so both land in the first
    // branch. The limits must be tested in rising order: 7200 seconds passes the hour limit and
    // gives 2 hours, 90000 gives 1 day.
    const qint64 elapsed = time.secsTo(now);
    if (elapsed < kMinute)
        return AppStrings::get(QStringLiteral("timeNow"), language);
    if (elapsed < kHour)
        return withCount(QStringLiteral("timeMinutesAgo"), elapsed / kMinute, language);
    if (elapsed < kDay)
        return withCount(QStringLiteral("timeHoursAgo"), elapsed / kHour, language);
    if (elapsed < kWeek)
        return withCount(QStringLiteral("timeDaysAgo"), elapsed / kDay, language);
    return monthAndDay(time);
}

QString messageTime(const QDateTime &time, const QDateTime &now) {
    const QString clock = time.toString(QStringLiteral("HH:mm"));
    // Division truncates, so 47 hours count as 1 day. A message from 23:00 read at 01:00 is 2
    // hours old, counts as 0 and shows the bare clock time.
    const qint64 days = time.secsTo(now) / kDay;
    if (days < 1)
        return clock;
    if (days == 1)
        return QStringLiteral("Yesterday ") + clock;
    return monthAndDay(time) + QLatin1Char(' ') + clock;
}

QString createdLine(const QDateTime &time) {
    return QStringLiteral("Created ") + monthAndDay(time) + QStringLiteral(", ") +
           QString::number(time.date().year()) + QStringLiteral(" at ") +
           time.toString(QStringLiteral("HH:mm"));
}

QString subjectProblem(const QString &subject) {
    return problemOf(subject, kSubjectMin, "subjectRequired", "subjectMinLength");
}

QString messageProblem(const QString &message) {
    return problemOf(message, kMessageMin, "messageRequired", "messageMinLength");
}

} // namespace SupportFormat

// The form shows label and icon, while wire is the text SupportNotifier::submit expects as its
// category.
QVariantList SupportForm::categories() {
    QVariantList list;
    for (TicketCategory category : TicketCategoryX::all())
        list << QVariantMap{{QStringLiteral("wire"), TicketCategoryX::wireText(category)},
                            {QStringLiteral("label"), TicketCategoryX::label(category)},
                            {QStringLiteral("icon"), TicketCategoryX::iconName(category)}};
    return list;
}
