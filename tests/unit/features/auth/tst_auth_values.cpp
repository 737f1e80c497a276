// The sign-in flows' fixed texts and the state values the screens and the router read.

#include "data/models/user_model.h"
#include "features/auth/providers/auth_state.h"
#include "features/auth/utils/auth_error_texts.h"

#include <QJsonDocument>
#include <QtTest>

using namespace AuthErrorTexts;

// Covers the path from a failed request to the sentence shown, then the user and state values. The
// failure cases partly rest on the translation ones: a message found in a response body is shown
// in the same Spanish wording that toSpanish gives.
class TstAuthValues : public QObject {
    Q_OBJECT

private slots:
    // A known phrase is found anywhere in the message and in any case, so a final period or words
    // around it do not matter. Text that matches nothing is either replaced by the generic
    // sentence or, when it already looks Spanish, passed on.
    void toSpanishTranslatesKnownMessagesAndPassesLocalisedOnes_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("row 1 with final period") << "Invalid credentials."
                                                 << "Credenciales inválidas";
        QTest::newRow("row 2") << "invalid email or password"
                               << "Email o contraseña inválidos";
        // This text also contains "not found", the phrase of row 9. Row 3 must be tried first, or
        // the user would see the vaguer "No encontrado".
        QTest::newRow("row 3 in capitals with words around") << "Error: USER NOT FOUND here"
                                                             << "Usuario no encontrado";
        QTest::newRow("row 4") << "Email already exists"
                               << "El email ya está registrado";
        QTest::newRow("row 5") << "Email already in use"
                               << "El email ya está en uso";
        QTest::newRow("row 6") << "Password too short"
                               << "La contraseña es muy corta";
        QTest::newRow("row 7") << "Unauthorized"
                               << "No autorizado";
        QTest::newRow("row 8") << "Forbidden"
                               << "Acceso denegado";
        QTest::newRow("row 9") << "Not found"
                               << "No encontrado";
        QTest::newRow("row 10") << "Too many requests"
                                << "Demasiadas solicitudes";
        QTest::newRow("row 11") << "Internal server error"
                                << "Error interno del servidor";
        // Both row 7 and row 1 match. "Unauthorized" comes first in the text, yet row 1 wins, so
        // the order of the table decides and not the position in the message.
        QTest::newRow("first row wins") << "Unauthorized: invalid credentials"
                                        << "Credenciales inválidas";
        QTest::newRow("unknown English gives generic") << "Something odd happened" << kBadRequest;
        // The accented letters mark the text as already localised; unaccented text with no known
        // phrase gets the generic sentence, as in the row above.
        QTest::newRow("accented text passes unchanged") << "La cuenta está bloqueada"
                                                        << "La cuenta está bloqueada";
    }
    void toSpanishTranslatesKnownMessagesAndPassesLocalisedOnes() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(toSpanish(message), shown);
    }

    void mapFailureGivesTheFixedSentence_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // Despite its name this is the failure kind, not an HTTP code. In the rows below it fills
        // the first column and the HTTP status is the number after it.
        const int status = int(FailureKind::ErrorStatus);
        QTest::newRow("time-out") << int(FailureKind::Timeout) << 0 << QByteArray() << kTimeout;
        QTest::newRow("bad certificate")
            << int(FailureKind::BadCertificate) << 0 << QByteArray() << kSomethingWrong;
        QTest::newRow("cancelled") << int(FailureKind::Cancelled) << 0 << QByteArray() << kSomethingWrong;
        QTest::newRow("unknown") << int(FailureKind::Unknown) << 0 << QByteArray() << kSomethingWrong;
        // A lost connection has its own sentence, unlike the certificate, cancelled and unknown
        // kinds, which share one.
        QTest::newRow("connection") << int(FailureKind::ConnectionError) << 0 << QByteArray()
                                    << kNoConnection;
        // The body holds a message that could be translated, but for 401 the status alone decides.
        QTest::newRow("401 wins over body")
            << status << 401 << QByteArray(R"({"message":"Email already exists"})") << kInvalidCredentials;
        QTest::newRow("403") << status << 403 << QByteArray() << kInvalidCredentials;
        QTest::newRow("429") << status << 429 << QByteArray() << kTooManyAttempts;
        QTest::newRow("502 whatever the body")
            << status << 502 << QByteArray(R"({"message":"User not found"})") << kServerError;
        // The words match a known phrase, but the body is not JSON, so no message is extracted and
        // the generic sentence is used.
        QTest::newRow("404 plain text body") << status << 404 << QByteArray("User not found") << kBadRequest;
        // A null message counts as absent and the search moves on to "error".
        QTest::newRow("400 null message, error used")
            << status << 400 << QByteArray(R"({"message":null,"error":"Invalid credentials"})")
            << "Credenciales inválidas";
        // The list is turned into its JSON text, brackets and quotes included. The known phrase is
        // still found because matching looks inside the text.
        QTest::newRow("400 errors list as text")
            << status << 400 << QByteArray(R"({"errors":["Password too short"]})")
            << "La contraseña es muy corta";
        QTest::newRow("400 empty message shows generic")
            << status << 400 << QByteArray(R"({"message":""})") << kBadRequest;
        QTest::newRow("400 blank message shows generic")
            << status << 400 << QByteArray(R"({"message":"  "})") << kBadRequest;
        // The accent in "está" lets the server's own sentence through unchanged.
        QTest::newRow("409 Spanish text passes")
            << status << 409 << QByteArray(R"({"message":"El email ya está registrado"})")
            << "El email ya está registrado";
        QTest::newRow("no status") << status << 0 << QByteArray() << kBadRequest;
    }
    void mapFailureGivesTheFixedSentence() {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // The table uses 0 for "no status", which becomes an unset optional here, so the last row
        // tests a missing status and not an HTTP code of 0.
        Failure failure{FailureKind(kind), status ? std::optional<int>(status) : std::nullopt, body};
        QCOMPARE(mapFailure(failure), text);
    }

    // The first usable key wins, in the order message, error, errors. Values that are not strings
    // become text: 42 gives "42" and an object gives its compact JSON.
    void extractServerMessageReadsMessageErrorErrorsInOrder() {
        QCOMPARE(extractServerMessage(R"({"message":"a","error":"b"})"), std::optional<QString>("a"));
        QCOMPARE(extractServerMessage(R"({"error":"b","errors":"c"})"), std::optional<QString>("b"));
        QCOMPARE(extractServerMessage(R"({"errors":{"email":"bad"}})"),
                 std::optional<QString>(R"({"email":"bad"})"));
        QCOMPARE(extractServerMessage(R"({"message":42})"), std::optional<QString>("42"));
        // The top level must be an object; an array that merely contains the word "message" yields
        // nothing.
        QCOMPARE(extractServerMessage(R"(["message"])"), std::nullopt);
        QCOMPARE(extractServerMessage("not json"), std::nullopt);
        QCOMPARE(extractServerMessage(R"({"other":"x"})"), std::nullopt);
    }

    void userFromJsonTurnsEveryValueIntoText() {
        // Covers three kinds of value at once: a number that becomes text, a null plan name that
        // stays unset, and a missing name that becomes an empty string because that field is not
        // optional.
        const auto json = QJsonDocument::fromJson(R"({"id":42,"email":"a@b.c","planName":null})").object();
        const UserModel user = UserModel::fromJson(json);
        QCOMPARE(user.id, QString("42"));
        QCOMPARE(user.name, QString());
        QCOMPARE(user.email, QString("a@b.c"));
        QVERIFY(!user.subscriptionToken && !user.planType && !user.planName);
        // Fractions and booleans are converted too, so 2.5 reads as "2.5" and true as "true".
        QCOMPARE(UserModel::fromJson(QJsonObject{{"id", true}, {"planType", 2.5}}).planType,
                 std::optional<QString>("2.5"));
        QCOMPARE(UserModel::fromJson(QJsonObject{{"id", true}}).id, QString("true"));
    }

    void userToJsonHasOnlySetKeys() {
        UserModel user{"1", "Ana", "ana@x.y", std::nullopt, std::nullopt, std::nullopt};
        // QJsonObject returns its keys sorted, so the expected lists are alphabetical whatever
        // order toJson() inserts them in. The three unset optionals are left out, not written as
        // null.
        QCOMPARE(user.toJson().keys(), (QStringList{"email", "id", "name"}));
        user.planType = "pro";
        user.subscriptionToken = "s";
        QCOMPARE(user.toJson().keys(), (QStringList{"email", "id", "name", "planType", "subscriptionToken"}));
        // The plan name is still unset here, so the round trip also shows that a missing key reads
        // back as unset.
        QCOMPARE(UserModel::fromJson(user.toJson()), user);
    }

    void copyWithClearFlagsWinOverGivenValues() {
        AuthState start;
        QCOMPARE(start.status, AuthStatus::Initial);
        // With no arguments nothing is replaced, so the copy equals its source.
        QCOMPARE(start.copyWith(), start);
        const UserModel user{"1", "Ana", "ana@x.y", {}, {}, {}};
        const AuthState signedIn = start.copyWith(AuthStatus::Authenticated, user, QString("e"));
        QCOMPARE(signedIn.user, std::optional<UserModel>(user));
        QCOMPARE(signedIn.error, std::optional<QString>("e"));
        // A user and an error are passed together with both clear flags, and the flags win. An
        // unset argument means "keep", which is why the status stays Authenticated; the flags are
        // therefore the way to empty a field.
        const AuthState cleared = signedIn.copyWith(std::nullopt, user, QString("x"), true, true);
        QVERIFY(!cleared.user && !cleared.error);
        QCOMPARE(cleared.status, AuthStatus::Authenticated);
        QCOMPARE(authStatusText(AuthStatus::Unauthenticated), QString("AuthStatus.unauthenticated"));
    }
};

QTEST_GUILESS_MAIN(TstAuthValues)
#include "tst_auth_values.moc"
