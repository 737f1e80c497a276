// The account reader (normalised map, alternate keys, strict number and list kinds), the derived
// days and traffic fraction, the entry lists of the device and notification replies, and the
// account error texts.

#include "core/http/http_exception.h"
#include "core/json/strict_json.h"
#include "features/account/providers/account_data.h"
#include "features/account/utils/account_texts.h"
#include "shared/models/model_format_error.h"

#include <QtTest>

namespace {

// A fixed moment makes the day counts exact. Noon matters as well: a date without a time lies half
// a day off, which shows how partial days are handled.
const QDateTime kNow(QDate(2025, 1, 10), QTime(12, 0), Qt::UTC);
// The LL suffix makes the whole product 64 bits wide, and the constant keeps that width for
// products such as 10 * kGiB, which do not fit into 32 bits.
constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// Bad JSON in a test stops the whole run. If it threw instead, tests that expect an exception
// could pass because of a typing mistake in their own text.
QCborValue json(const char *text) {
    const std::optional<QCborValue> value = StrictJson::parse(QByteArray(text));
    if (!value)
        qFatal("bad test JSON: %s", text);
    return *value;
}

// Takes the two steps of a loaded reply in order: normalise() turns the body into a flat map, then
// fromJson() reads that map against the fixed time. Tests of keys that only fromJson() knows must
// call it directly.
AccountData readReply(const char *text) {
    return AccountData::fromJson(AccountJson::normalise(json(text)), kNow);
}

// Builds the failure of a reply that did arrive, with its status and raw body. Failures without
// any reply, such as a time-out, have to be made without the response.
HttpException failure(int status, const QByteArray &body) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    return HttpException(HttpFailureKind::BadResponse, QStringLiteral("status"), response);
}

} // namespace

class TstAccountData : public QObject {
    Q_OBJECT

private slots:
    // A missing plan name is optional and shown as "-", while a missing name or email is an empty
    // text.
    void normalisedReplyPicksTheNestedValuesFirst_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("planName");
        QTest::addColumn<qint64>("bytesUsed");
        QTest::addColumn<qint64>("limit");    // -1: none
        QTest::addColumn<double>("fraction"); // -1: none
        QTest::newRow("user beats the flat values")
            << R"({"user":{"name":"Ana","email":"a@x.test"},"name":"Flat","email":"f@x.test"})"
            << "Ana"
            << "a@x.test"
            << "-" << qint64(0) << qint64(-1) << -1.0;
        // A null counts as absent, so the flat value is used. It is neither an error nor the text
        // "null".
        QTest::newRow("null user name falls through") << R"({"user":{"name":null},"name":"Flat"})"
                                                      << "Flat"
                                                      << ""
                                                      << "-" << qint64(0) << qint64(-1) << -1.0;
        QTest::newRow("subscription beats the flat values")
            << R"({"subscription":{"planName":"Pro","trafficUsed":5,"trafficLimit":10},
                  "planName":"Old","trafficUsedBytes":1,"trafficLimitBytes":2})"
            << ""
            << ""
            << "Pro" << qint64(5) << qint64(10) << 0.5;
        // A limit of 0 is a present value, so the flat 100 must not replace it, and dividing by it
        // is avoided by giving no fraction. The subscription has no usage of its own, so the flat
        // 7 is taken.
        QTest::newRow("a limit of 0 wins and gives no fraction")
            << R"({"subscription":{"trafficLimit":0},"trafficUsedBytes":7,"trafficLimitBytes":100})"
            << ""
            << ""
            << "-" << qint64(7) << qint64(0) << -1.0;
        // 3.9 bytes are cut to 3, not rounded to 4, and the fraction comes from the cut value: 3 /
        // 12 = 0.25.
        QTest::newRow("flat form")
            << R"({"name":"Flat","planName":"Basic","trafficUsedBytes":3.9,"trafficLimitBytes":12})"
            << "Flat"
            << ""
            << "Basic" << qint64(3) << qint64(12) << 0.25;
        // Text fields accept numbers and booleans and turn them into text. Number and list fields
        // are strict, as the tests of wrong kinds show.
        QTest::newRow("numbers and booleans turn into text")
            << R"({"user":{"name":42,"email":true},"planName":7})"
            << "42"
            << "true"
            << "7" << qint64(0) << qint64(-1) << -1.0;
        QTest::newRow("an empty body is an empty account") << "null"
                                                           << ""
                                                           << ""
                                                           << "-" << qint64(0) << qint64(-1) << -1.0;
    }
    void normalisedReplyPicksTheNestedValuesFirst() {
        QFETCH(QString, reply);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, planName);
        QFETCH(qint64, bytesUsed);
        QFETCH(qint64, limit);
        QFETCH(double, fraction);
        const AccountData account = readReply(reply.toUtf8().constData());
        QCOMPARE(account.name, name);
        QCOMPARE(account.email, email);
        QCOMPARE(account.planName.value_or(QStringLiteral("-")), planName);
        QCOMPARE(account.bytesUsed, bytesUsed);
        // -1 stands for an absent value, so the row with a limit of 0 stays distinct from the rows
        // without a limit.
        QCOMPARE(account.trafficLimit.value_or(-1), limit);
        QCOMPARE(account.trafficFraction().value_or(-1.0), fraction);
        // None of the rows has loyalty keys, so these two defaults must hold for each of them.
        QCOMPARE(account.loyaltyLevel, QStringLiteral("Bronze"));
        QCOMPARE(account.loyaltyPoints, 0);
    }

    void alternateKeysAreReadWhenTheMainOnesAreMissing() {
        // The map goes straight into fromJson(), since these keys are read there and not picked up
        // by the normalising step. From 10 January to 9 February at the same hour is exactly 30
        // days. The usage of 15 is kept although it exceeds the limit of 10.
        const AccountData account =
            AccountData::fromJson(json(R"({"bytesUsed":15,"bytesAllowed":10,"planTotalDays":90,
                                           "planExpiry":"2025-02-09T12:00:00Z"})")
                                      .toMap(),
                                  kNow);
        QCOMPARE(account.bytesUsed, qint64(15));
        QCOMPARE(account.trafficLimit, std::optional<qint64>(10));
        QCOMPARE(account.planTotalDays, std::optional<int>(90));
        QCOMPARE(account.daysRemaining, std::optional<int>(30));
    }

    void aLoadedPlanAlwaysLastsThirtyDays() {
        // The reply's own planTotalDays never reaches the normalised map.
        const AccountData account = readReply(R"({"planExpiry":"2025-03-07T00:00:00Z","planTotalDays":365})");
        // The 365 is dropped on the way, so fromJson() finds an expiry without a total and fills
        // in 30. Given the same key directly, it would use the value, as the 90 in the test above
        // shows.
        QCOMPARE(account.planTotalDays, std::optional<int>(30));
    }

    void daysAndFraction_data() {
        QTest::addColumn<QString>("expiry"); // "-": none
        QTest::addColumn<int>("days");       // -1: none
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("limit"); // -1: none
        QTest::addColumn<double>("fraction");
        // Writes a time relative to kNow as UTC text with its "Z", so these rows give the same
        // result in any time zone.
        const auto at = [](qint64 seconds) { return kNow.addSecs(seconds).toString(Qt::ISODateWithMs); };
        // Only whole days count, so 23 hours are 0 days and, in the next row, 100 days and an hour
        // are 100.
        QTest::newRow("23 hours ahead") << at(23 * 3600) << 0 << qint64(0) << 10 * kGiB << 0.0;
        // 15 of 10 GiB would be 1.5, but the fraction stops at 1.0.
        QTest::newRow("100 days and one hour")
            << at(100 * 86400 + 3600) << 100 << 15 * kGiB << 10 * kGiB << 1.0;
        // 40 * 365 is 14600 days, which is held at the upper bound of 9999.
        QTest::newRow("40 years") << at(40LL * 365 * 86400) << 9999 << 5 * kGiB << 10 * kGiB << 0.5;
        // Both lower bounds are covered here: five days ago gives 0 days and not -5, and a usage
        // of -3 gives a fraction of 0.0.
        QTest::newRow("past") << at(-5 * 86400) << 0 << qint64(-3) << qint64(10) << 0.0;
        QTest::newRow("unparsable") << "next tuesday" << -1 << qint64(0) << qint64(-1) << -1.0;
        // A time without an offset must be read as local. Taken as UTC in a zone five hours behind
        // it, the text would lie five hours too early and leave 2 whole days instead of 3.
        QTest::newRow("blank separator, no offset is local")
            << kNow.toLocalTime().addDays(3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << 3 << qint64(1)
            << qint64(4) << 0.25;
        // In UTC, noon on the 10th to the start of the 20th is nine and a half days, which is cut
        // to 9.
        QTest::newRow("date only") << "2025-01-20" << 9 << qint64(0) << qint64(-1) << -1.0;
    }
    void daysAndFraction() {
        QFETCH(QString, expiry);
        QFETCH(int, days);
        QFETCH(qint64, used);
        QFETCH(qint64, limit);
        QFETCH(double, fraction);
        QCborMap map;
        // The map is built with the names the normalised form uses, so this test skips normalise()
        // and covers the reader alone. An absent value is left out and not stored as a null.
        if (expiry != "-")
            map.insert(QLatin1String("planExpiry"), expiry);
        map.insert(QLatin1String("trafficUsedBytes"), used);
        if (limit >= 0)
            map.insert(QLatin1String("trafficLimitBytes"), limit);
        const AccountData account = AccountData::fromJson(map, kNow);
        QCOMPARE(account.daysRemaining.value_or(-1), days);
        // The expiry and the total are set exactly when the day count is. A past date still has an
        // expiry, with 0 days left, while an unparsable one counts as no expiry at all.
        QCOMPARE(account.planExpiry.has_value(), days >= 0);
        QCOMPARE(account.planTotalDays.has_value(), days >= 0);
        if (limit < 0)
            QVERIFY(!account.trafficFraction());
        else
            QCOMPARE(account.trafficFraction().value_or(-1.0), fraction);
    }

    // One bad field must fail the whole account, with no half-filled result and no default in its
    // place.
    void aValueOfTheWrongKindFailsTheWholeAccount_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("points as text") << R"({"loyaltyPoints":"5"})";
        QTest::newRow("traffic as text") << R"({"subscription":{"trafficUsed":"5"}})";
        QTest::newRow("limit as a list") << R"({"trafficLimitBytes":[1]})";
        QTest::newRow("referrals not a list") << R"({"referrals":{"a":1}})";
        QTest::newRow("a referral that is not an object") << R"({"referrals":[{"email":"a"},"b"]})";
        QTest::newRow("user not an object") << R"({"user":"Ana"})";
        QTest::newRow("subscription not an object") << R"({"subscription":5})";
        QTest::newRow("body a list") << R"([{"name":"Ana"}])";
        QTest::newRow("body a text") << R"("Ana")";
        // 3000000000 is a valid JSON number but lies above 2147483647, the largest 32-bit int, so
        // it must fail and not wrap round.
        QTest::newRow("points beyond an int") << R"({"loyaltyPoints":3000000000})";
    }
    void aValueOfTheWrongKindFailsTheWholeAccount() {
        QFETCH(QString, reply);
        // json() stops the run on bad text and the rows hold valid JSON, so the exception comes
        // from normalising or reading the account.
        QVERIFY_THROWS_EXCEPTION(ModelFormatError, readReply(reply.toUtf8().constData()));
    }

    // The second entry has its address under the other key and no status, so it becomes "pending".
    // The third has no address and a date that cannot be read, which gives the masked placeholder
    // and the current time. A bad date here is no reason to fail, unlike a referral that is not an
    // object.
    void referralsFallBackToTheirDefaults() {
        const AccountData account = readReply(
            R"({"referrals":[{"maskedEmail":"an***@x","status":"completed","createdAt":"2024-12-01T10:00:00Z"},
                             {"email":"pe***@x"},
                             {"createdAt":"not a date"}]})");
        QCOMPARE(account.referrals.size(), 3);
        QCOMPARE(account.referrals[0].maskedEmail, QStringLiteral("an***@x"));
        QCOMPARE(account.referrals[0].status, QStringLiteral("completed"));
        QCOMPARE(account.referrals[0].createdAt, QDateTime(QDate(2024, 12, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(account.referrals[1].maskedEmail, QStringLiteral("pe***@x"));
        QCOMPARE(account.referrals[1].status, QStringLiteral("pending"));
        QCOMPARE(account.referrals[2].maskedEmail, QStringLiteral("***@***.com"));
        QCOMPARE(account.referrals[2].createdAt, kNow);
    }

    // 0 is a known shape without entries, while -1 is a body that is neither a list nor an object.
    // A null under the key therefore gives 0, but a body that is itself null gives -1.
    void entryListsComeBareWrappedOrNot_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("count"); // -1: an unexpected shape
        QTest::newRow("wrapped") << R"({"devices":[{"id":1},{"id":"b"}]})" << 2;
        QTest::newRow("bare list") << R"([{"id":1}])" << 1;
        QTest::newRow("wrapped null") << R"({"devices":null})" << 0;
        QTest::newRow("object without the key") << R"({"other":[1]})" << 0;
        QTest::newRow("a text") << R"("no devices")" << -1;
        QTest::newRow("a number") << "5" << -1;
        QTest::newRow("empty body") << "null" << -1;
    }
    void entryListsComeBareWrappedOrNot() {
        QFETCH(QString, body);
        QFETCH(int, count);
        const auto entries =
            AccountJson::entriesOf(json(body.toUtf8().constData()), QStringLiteral("devices"));
        // An empty optional becomes -1, so it cannot be mistaken for an empty list.
        QCOMPARE(entries ? int(entries->size()) : -1, count);
    }

    // Here the outer shape is known but its content is wrong, which throws instead of giving an
    // empty optional. The key holds a text in the first case, and in the second the bare list has
    // a 2 after a valid object.
    void entryListsOfTheWrongKindFail() {
        QVERIFY_THROWS_EXCEPTION(
            ModelFormatError, AccountJson::entriesOf(json(R"({"devices":"x"})"), QStringLiteral("devices")));
        QVERIFY_THROWS_EXCEPTION(ModelFormatError,
                                 AccountJson::entriesOf(json(R"([{"id":1},2])"), QStringLiteral("devices")));
    }

    void deviceValuesTurnIntoText() {
        // The id 7 turns into the text "7". A key with null and a key that is missing both give an
        // absent value, as serverId and vlessLink show.
        const DeviceEntry device =
            DeviceEntry::fromJson(json(R"({"id":7,"deviceName":"PC","serverId":null})").toMap());
        QCOMPARE(device.id, std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(device.deviceName, std::optional<QString>(QStringLiteral("PC")));
        QVERIFY(!device.serverId);
        QVERIFY(!device.vlessLink);
    }

    // Nothing is converted to a boolean: 1 and "true" make the entry fail, although other fields
    // take numbers as text. Absent and null both mean that the state is unknown, which differs
    // from false.
    void notificationReadMustBeABoolean_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("read"); // -1: absent
        QTest::newRow("true") << R"({"read":true})" << false << 1;
        QTest::newRow("false") << R"({"read":false})" << false << 0;
        QTest::newRow("absent") << R"({"title":"t"})" << false << -1;
        QTest::newRow("null") << R"({"read":null})" << false << -1;
        QTest::newRow("one") << R"({"read":1})" << true << -1;
        QTest::newRow("text") << R"({"read":"true"})" << true << -1;
    }
    void notificationReadMustBeABoolean() {
        QFETCH(QString, entry);
        QFETCH(bool, fails);
        QFETCH(int, read);
        const QCborMap map = json(entry.toUtf8().constData()).toMap();
        // The rows that fail have no entry to look at, so the test ends after the exception and
        // their "read" column is not used.
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(ModelFormatError, NotificationEntry::fromJson(map, kNow));
            return;
        }
        const NotificationEntry n = NotificationEntry::fromJson(map, kNow);
        QCOMPARE(n.read.has_value() ? int(*n.read) : -1, read);
        // None of the rows has a creation time, so the time passed in must be used.
        QCOMPARE(n.createdAt, kNow);
    }

    // For 401, 403 and the server errors the status decides and the body's message is ignored.
    // With the other statuses here, the text comes from "message", then from "error", and from the
    // generic text if neither can be used.
    void passwordFailuresMapToOneText_data() {
        QTest::addColumn<int>("status"); // 0: no reply at all
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("401 wins over the body")
            << 401 << QByteArray(R"({"message":"Contraseña incorrecta"})") << AccountTexts::kSessionExpired;
        QTest::newRow("403") << 403 << QByteArray(R"({"message":"m"})") << AccountTexts::kForbidden;
        QTest::newRow("500") << 500 << QByteArray(R"({"message":"m"})") << AccountTexts::kServerError;
        QTest::newRow("503 without body") << 503 << QByteArray() << AccountTexts::kServerError;
        QTest::newRow("422 with a message")
            << 422 << QByteArray(R"({"message":"La contraseña actual es incorrecta"})")
            << QStringLiteral("La contraseña actual es incorrecta");
        // An empty message still counts as present, so "Bad" is not looked at and the generic text
        // is shown. "error" is used only when "message" is missing, as in the next row.
        QTest::newRow("empty message hides error")
            << 422 << QByteArray(R"({"message":"","error":"Bad"})") << AccountTexts::kGeneric;
        QTest::newRow("error when message is absent")
            << 400 << QByteArray(R"({"error":"Bad password"})") << QStringLiteral("Bad password");
        QTest::newRow("a number message as text")
            << 400 << QByteArray(R"({"message":12})") << QStringLiteral("12");
        QTest::newRow("not JSON") << 400 << QByteArray("<html>oops</html>") << AccountTexts::kGeneric;
        // The body is valid JSON but no object, so the word "message" inside the list must not be
        // taken for a key.
        QTest::newRow("a list body") << 400 << QByteArray(R"(["message"])") << AccountTexts::kGeneric;
        QTest::newRow("time-out") << 0 << QByteArray() << AccountTexts::kGeneric;
    }
    void passwordFailuresMapToOneText() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // A status of 0 is this table's sign for a failure without a reply. The exception is then
        // built without a response, and mapError() has to cope with that.
        if (status == 0)
            QCOMPARE(
                AccountTexts::mapError(HttpException(HttpFailureKind::ReceiveTimeout, QStringLiteral("t"))),
                text);
        else
            QCOMPARE(AccountTexts::mapError(failure(status, body)), text);
    }

    void otherFailuresGiveTheGenericText() {
        // An exception that did not come from HTTP gives the generic text, and its own "boom" must
        // not reach the user.
        QCOMPARE(AccountTexts::mapError(std::runtime_error("boom")), AccountTexts::kGeneric);
    }

    // A plan name that is not empty comes before the type. The types "free" and "paid" have fixed
    // texts, and an unknown one such as "trial" is shown as it is.
    void fallbackPlanLabels_data() {
        QTest::addColumn<QString>("planName");
        QTest::addColumn<QString>("planType"); // "-": absent
        QTest::addColumn<QString>("label");
        QTest::newRow("plan name wins") << "Premium"
                                        << "free"
                                        << "Premium";
        QTest::newRow("empty name, free") << ""
                                          << "free" << AccountTexts::kPlanFree;
        QTest::newRow("paid") << ""
                              << "paid" << AccountTexts::kPlanPaid;
        QTest::newRow("nothing") << ""
                                 << "-" << AccountTexts::kPlanNone;
        QTest::newRow("other type as label") << ""
                                             << "trial"
                                             << "trial";
    }
    void fallbackPlanLabels() {
        QFETCH(QString, planName);
        QFETCH(QString, planType);
        QFETCH(QString, label);
        // The third argument tells whether a type was given at all, so the "-" of the table
        // becomes an empty text together with false.
        QCOMPARE(AccountTexts::fallbackPlanLabel(planName, planType == "-" ? QString() : planType,
                                                 planType != "-"),
                 label);
    }
};

QTEST_GUILESS_MAIN(TstAccountData)
#include "tst_account_data.moc"
