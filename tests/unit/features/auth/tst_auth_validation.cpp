/*
 * Checks the form validators and the password strength meter with tables of typed text and
 * expected results. The field checks return the message to show, or an empty string when the field
 * passes; password recovery gets a text key instead of a sentence. Emails and names are judged
 * without their outer blanks, whereas passwords and confirmations are judged exactly as typed.
 * Most of the tables sit on the edges of these rules, so a change in trimming or in a minimum
 * length shows up as a failed row.
 */
#include "features/auth/utils/auth_validation.h"

#include <QTest>

using namespace AuthValidation;

class TestAuthValidation : public QObject {
    Q_OBJECT
private slots:
    void emailPatternOnTrimmedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ana@mail.com" << true;
        QTest::newRow("blanks around") << "  ana@mail.com \t" << true;
        // More than one dot after the at sign is fine, as long as there is text around them.
        QTest::newRow("sub-domain") << "a@b.c.d" << true;
        QTest::newRow("no at") << "ana.mail.com" << false;
        QTest::newRow("no dot after at") << "ana@mail" << false;
        // The dot has to follow the at sign: the one in "a.b" does not make up for "mail" having
        // none.
        QTest::newRow("dot only before at") << "a.b@mail" << false;
        QTest::newRow("two ats") << "a@b@c.com" << false;
        QTest::newRow("nothing before at") << "@mail.com" << false;
        QTest::newRow("nothing before dot") << "a@.com" << false;
        QTest::newRow("nothing after dot") << "a@mail." << false;
        // Only outer blanks are removed, and the pattern does not object to one inside the
        // address, so this text passes.
        QTest::newRow("blank inside") << "a b@mail.com" << true;
        QTest::newRow("empty") << "" << false;
    }
    void emailPatternOnTrimmedText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmail(text), valid);
    }

    // The three screens run the same two checks with their own wording.
    void emailMessagesPerScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("trial");
        QTest::addColumn<QString>("recoveryKey");
        QTest::newRow("empty") << ""
                               << "El email es obligatorio"
                               << "Email es obligatorio"
                               << "emailRequired";
        // The check for a missing email looks at the text before trimming. Three blanks are
        // therefore not "empty", but trimmed they become "" and fail the pattern, which gives the
        // "invalid" message rather than the "required" one.
        QTest::newRow("only blanks") << "   "
                                     << "Ingresa un email válido"
                                     << "Introduce un email válido"
                                     << "emailInvalid";
        QTest::newRow("no dot after at") << "ana@mail"
                                         << "Ingresa un email válido"
                                         << "Introduce un email válido"
                                         << "emailInvalid";
        QTest::newRow("valid with blanks") << " ana@mail.com "
                                           << ""
                                           << ""
                                           << "";
    }
    void emailMessagesPerScreen() {
        QFETCH(QString, text);
        QFETCH(QString, login);
        QFETCH(QString, trial);
        QFETCH(QString, recoveryKey);
        QCOMPARE(loginEmail(text), login);
        // Registration shares the login wording, so both are compared with the same column.
        QCOMPARE(registerEmail(text), login);
        QCOMPARE(trialEmail(text), trial);
        QCOMPARE(recoveryEmailKey(text), recoveryKey);
    }

    // The minimum of six counts every character, blanks included, and says nothing about which
    // characters they are.
    void loginPasswordNeedsSixCharactersAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "La contraseña es obligatoria";
        QTest::newRow("five") << "abcde"
                              << "La contraseña es muy corta";
        QTest::newRow("six") << "abcdef"
                             << "";
        // Two blanks, two letters and two blanks make six, so this passes; trimmed it would be two
        // and too short.
        QTest::newRow("blanks count") << "  ab  "
                                      << "";
        QTest::newRow("six blanks") << "      "
                                    << "";
    }
    void loginPasswordNeedsSixCharactersAsTyped() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(loginPassword(text), message);
    }

    // The field column picks the validator to call. The other column holds the password that a
    // confirmation is compared with and is unused by the name and password rows.
    void registerFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("message");
        QTest::newRow("name empty") << "name"
                                    << ""
                                    << ""
                                    << "El nombre es obligatorio";
        // A name is trimmed before the check for a missing value, so blanks alone give the
        // "required" message, unlike an email of blanks.
        QTest::newRow("name blanks") << "name"
                                     << "   "
                                     << ""
                                     << "El nombre es obligatorio";
        // Five characters as typed but one after trimming, which is below the minimum of two.
        QTest::newRow("name one letter in blanks") << "name"
                                                   << "  a  "
                                                   << ""
                                                   << "El nombre es muy corto";
        QTest::newRow("name two letters") << "name"
                                          << "Al"
                                          << ""
                                          << "";
        QTest::newRow("password empty") << "password"
                                        << ""
                                        << ""
                                        << "La contraseña es obligatoria";
        // Registration asks for eight characters where login accepts six, so seven fails here and
        // would pass at login.
        QTest::newRow("password seven") << "password"
                                        << "abcdefg"
                                        << ""
                                        << "Minimo 8 caracteres";
        QTest::newRow("password eight") << "password"
                                        << "abcdefgh"
                                        << ""
                                        << "";
        // An empty confirmation is reported as missing, even though it also differs from the
        // password.
        QTest::newRow("confirmation empty") << "confirmation"
                                            << ""
                                            << "abcdefgh"
                                            << "Confirma tu contraseña";
        QTest::newRow("confirmation differs") << "confirmation"
                                              << "abcdefgX"
                                              << "abcdefgh"
                                              << "Las contraseñas no coinciden";
        // The texts differ only by the blank at the end of the password. Trimming either side
        // would hide a password that is not what the user believes they typed.
        QTest::newRow("confirmation compared untrimmed") << "confirmation"
                                                         << "abcdefgh"
                                                         << "abcdefgh "
                                                         << "Las contraseñas no coinciden";
        QTest::newRow("confirmation with blanks equal") << "confirmation"
                                                        << " abcdefgh "
                                                        << " abcdefgh "
                                                        << "";
    }
    void registerFields() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(QString, message);
        // Any field name other than these two falls through to the confirmation check, so a
        // misspelt row would test the wrong validator. QCOMPARE expands to a single statement,
        // which lets it stand in these branches without braces.
        if (field == "name")
            QCOMPARE(registerName(text), message);
        else if (field == "password")
            QCOMPARE(registerPassword(text), message);
        else
            QCOMPARE(registerConfirmation(text, other), message);
    }

    // The level is a sum of four single points: enough length, a capital, a digit and a sign.
    // Lower-case letters earn nothing themselves, so "abc" stays at 0 while "abcdefgh" gets 1 for
    // its length.
    void passwordStrengthLevels_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty") << "" << 0 << "Muy débil";
        QTest::newRow("three lower-case") << "abc" << 0 << "Muy débil";
        QTest::newRow("eight lower-case") << "abcdefgh" << 1 << "Débil";
        QTest::newRow("capital only") << "A" << 1 << "Débil";
        // Two characters reach level 2, one point for the digit and one for the sign: the points
        // do not depend on the length being met.
        QTest::newRow("digit and sign") << "1!" << 2 << "Regular";
        // Exactly eight characters, so length, capital and digit give 1 + 1 + 1 = 3.
        QTest::newRow("long with capital and digit") << "Abcdefg1" << 3 << "Fuerte";
        QTest::newRow("all four") << "Abcdefg1!" << 4 << "Muy fuerte";
        // The single point is for the length; É is not counted as a capital, so the test for
        // capitals covers unaccented letters only.
        QTest::newRow("accented capital earns nothing") << "Ébcdefgh" << 1 << "Débil";
        QTest::newRow("quote mark is a sign") << "\"" << 1 << "Débil";
        // Signs come from a limited set. None of these five belongs to it, so punctuation in
        // general does not earn the point.
        QTest::newRow("dash is no sign") << "-_=+;" << 0 << "Muy débil";
        // These are decimal digits in Unicode and QChar::isDigit would accept them, so the
        // strength check has to use a narrower test.
        QTest::newRow("non-ascii digit earns nothing") << QString::fromUtf8("١٢٣") << 0 << "Muy débil";
    }
    void passwordStrengthLevels() {
        QFETCH(QString, password);
        QFETCH(int, level);
        QFETCH(QString, label);
        QCOMPARE(passwordStrength(password), level);
        // The label is looked up from the expected level, not the computed one, so a wrong score
        // does not also blur the label check.
        QCOMPARE(strengthLabel(level), label);
    }

    // Levels outside 0 to 4 are pulled to the nearest end: -3 gives the colour of 0, 9 that of 4,
    // and label 7 the text of level 4. The constants are written as alpha, red, green, blue, with
    // FF as full opacity, and carry a u because QRgb is unsigned and QCOMPARE wants matching
    // types.
    void strengthColoursFollowLevelAndClamp() {
        QCOMPARE(strengthColor(0).rgba(), 0xFFFF5252u);
        QCOMPARE(strengthColor(2).rgba(), 0xFFFFEB3Bu);
        QCOMPARE(strengthColor(4).rgba(), 0xFF00E676u);
        QCOMPARE(strengthColor(-3), strengthColor(0));
        QCOMPARE(strengthColor(9), strengthColor(4));
        QCOMPARE(strengthLabel(7), QStringLiteral("Muy fuerte"));
    }
};

QTEST_GUILESS_MAIN(TestAuthValidation)
#include "tst_auth_validation.moc"
