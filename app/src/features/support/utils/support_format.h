#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>

// How the support screens tell times and check the new-ticket form, kept out of QML so that each
// rule is tested once. Times arrive in local time (see TicketTimes::parse); day, month and hour are
// read from them as they are.
namespace SupportFormat {

// "Jan" … "Dec" (English, whatever the language); empty outside 1..12.
QString monthAbbreviation(int month);

// A ticket card's time: "now" for under a minute (and for any future time), then whole minutes,
// hours and days ago, and from seven days on the month and day ("Mar 3"). Texts in `language`.
QString listDate(const QDateTime &time, const QDateTime &now, const QString &language);

// A message's time: "HH:mm", after "Yesterday " when one whole day has passed, after "Mar 5 "
// from two. Days are counted from the elapsed time, not from calendar dates.
QString messageTime(const QDateTime &time, const QDateTime &now);

// "Created Mar 5, 2025 at 09:07".
QString createdLine(const QDateTime &time);

// The text key of the first failed check of a form field, empty when it passes. Lengths are
// counted after trimming.
QString subjectProblem(const QString &subject);
QString messageProblem(const QString &message);

} // namespace SupportFormat

// QML: the singleton `SupportForm`, the parts of the above that need no clock, and the categories
// in form order as {wire, label, icon}.
class SupportForm : public QObject {
    Q_OBJECT

public:
    explicit SupportForm(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QString subjectProblem(const QString &subject) {
        return SupportFormat::subjectProblem(subject);
    }
    Q_INVOKABLE static QString messageProblem(const QString &message) {
        return SupportFormat::messageProblem(message);
    }
    Q_INVOKABLE static QString createdLine(const QDateTime &time) { return SupportFormat::createdLine(time); }
    Q_INVOKABLE static QVariantList categories();
};
