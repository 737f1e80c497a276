/*
 * Feeds hand-written response bodies to SignInReply::read and sessionReplyUser and checks which
 * ones are accepted, which name a user and which throw MalformedReply. For both readers a body
 * that is empty or holds no user is a valid reply naming nobody, while one that is not a JSON
 * object throws. Nothing goes over the network: the reply helper wraps each body in a status 200
 * response, so the body is all that varies between cases.
 */
#include "features/auth/providers/auth_replies.h"

#include <QTest>

namespace {
HttpResponse reply(const QByteArray &body) {
    HttpResponse response;
    response.status = 200;
    response.body = body;
    return response;
}
} // namespace

class TestAuthReplies : public QObject {
    Q_OBJECT
private slots:
    void signInReplyShapeIsChecked_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<bool>("namesUser");
        QTest::newRow("full") << QByteArray(R"({"user":{"id":"u1"},"token":"t","credentialId":"c"})") << false
                              << true;
        // An id may be a number and still names a user, unlike the token, where the number 5 makes
        // the whole reply malformed.
        QTest::newRow("numeric id") << QByteArray(R"({"user":{"id":7}})") << false << true;
        // Blanks alone count as an empty reply, not as broken JSON, so the read returns normally.
        QTest::newRow("empty body") << QByteArray("  ") << false << false;
        QTest::newRow("null user") << QByteArray(R"({"user":null})") << false << false;
        QTest::newRow("user without id") << QByteArray(R"({"user":{"email":"a@b"}})") << false << false;
        QTest::newRow("null id") << QByteArray(R"({"user":{"id":null}})") << false << false;
        QTest::newRow("not an object") << QByteArray("[1]") << true << false;
        QTest::newRow("scalar") << QByteArray("\"x\"") << true << false;
        QTest::newRow("not JSON") << QByteArray("{\"user\":") << true << false;
        QTest::newRow("user is text") << QByteArray(R"({"user":"u"})") << true << false;
        QTest::newRow("token is a number") << QByteArray(R"({"user":{"id":"u"},"token":5})") << true << false;
        QTest::newRow("plan is an object") << QByteArray(R"({"planName":{}})") << true << false;
    }
    void signInReplyShapeIsChecked() {
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        QFETCH(bool, namesUser);
        try {
            const SignInReply read = SignInReply::read(reply(body));
            // Reached only when read() returned, so a row marked malformed fails here. For those
            // rows the namesUser column is never compared.
            QVERIFY(!malformed);
            QCOMPARE(read.namesUser(), namesUser);
        } catch (const MalformedReply &) {
            QVERIFY(malformed);
        }
    }

    void signInReplyTextsAreRead() {
        const SignInReply read = SignInReply::read(reply(
            R"({"user":{"id":"u1"},"token":"t","credentialId":null,"planType":"pro","planName":"Pro"})"));
        QCOMPARE(read.token, std::optional<QString>("t"));
        // A JSON null reads as unset, not as an empty string.
        QCOMPARE(read.credentialId, std::nullopt);
        QCOMPARE(read.planType, std::optional<QString>("pro"));
        QCOMPARE(read.planName, std::optional<QString>("Pro"));
        QCOMPARE(read.userObject().value(QLatin1String("id")).toString(), QStringLiteral("u1"));
    }

    void sessionReplyGivesItsUserOnlyWhenNamed() {
        QCOMPARE(
            sessionReplyUser(reply(R"({"user":{"id":"u1","email":"a@b"}})"))->value(QLatin1String("email")),
            QJsonValue(QStringLiteral("a@b")));
        QCOMPARE(sessionReplyUser(reply("{}")), std::nullopt);
        QCOMPARE(sessionReplyUser(reply("")), std::nullopt);
        // A user object without an id is dropped whole, even though it carries other data.
        QCOMPARE(sessionReplyUser(reply(R"({"user":{"name":"x"}})")), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(MalformedReply, sessionReplyUser(reply("[]")));
        QVERIFY_THROWS_EXCEPTION(MalformedReply, sessionReplyUser(reply("nonsense")));
    }
};

QTEST_GUILESS_MAIN(TestAuthReplies)
#include "tst_auth_replies.moc"
