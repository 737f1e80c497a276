// The two-factor pages inside the real App against the stand-in backend: the set-up wizard from
// the introduction to the backup codes, the six-box entry's rules, a refused code, a second
// set-up refused by the backend, and the sign-in time check with a code and a backup code.

#include "features/account/providers/two_factor_notifier.h"
#include "shared/services/clipboard.h"
#include "shared/widgets/qr_code_item.h"
#include "support/signed_in_app.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kVerify = QStringLiteral("/api/auth/2fa/verify");
const QString kLoginVerify = QStringLiteral("/api/auth/2fa/login-verify");
const QString kSetup = QStringLiteral("/api/auth/2fa/setup");
} // namespace

// Each test builds its own SignedInApp, so request counts can be compared with absolute numbers.
// Checks that something was sent poll with QTRY macros, while checks that nothing was sent first
// wait a fixed time or follow a visible sign that the input was handled.
class TestTwoFactorScreens : public QObject {
    Q_OBJECT

    static QString focusedName(SignedInApp &app) {
        // With no focused item the result is an empty string, so a comparison fails with a
        // readable message instead of dereferencing null.
        QQuickItem *item = app.view->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Keys go to the window, not to a named box, so each one lands wherever the focus is at that
    // moment. Callers must have the focus on the right box first; after that the entry's own focus
    // movement spreads the digits over the boxes.
    static void typeDigits(SignedInApp &app, const QString &digits) {
        for (QChar c : digits)
            QTest::keyClick(app.view.get(), c.toLatin1());
    }
    // Joins the six boxes in order. An empty box adds nothing, so the result shows which digits
    // are left but not where a gap is.
    static QString boxes(SignedInApp &app) {
        QString joined;
        for (int i = 0; i < 6; ++i)
            joined += app.text(QStringLiteral("codeBox") + QString::number(i));
        return joined;
    }

private slots:
    // The whole wizard runs once per row. The theme is passed to start() and also ends the
    // screenshot names, so the two runs do not overwrite each other's images.
    void theWizardTurnsTwoFactorOn_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void theWizardTurnsTwoFactorOn() {
        QFETCH(QString, theme);
        SignedInApp app;
        QVERIFY(app.start(1000, 820, theme));
        QVERIFY(app.open(QStringLiteral("/account/2fa-setup"), QStringLiteral("introStep")));
        app.shot(QStringLiteral("2fa-intro-") + theme);
        app.click(QStringLiteral("startSetupButton"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("qrStep")));
        auto *qr = qobject_cast<QrCodeItem *>(app.find(QStringLiteral("qrCode")));
        // 21 modules a side is the smallest standard QR code, so a lower count would mean that no
        // real code was built.
        QVERIFY(qr && qr->moduleCount() >= 21);
        QVERIFY(!app.shown(QStringLiteral("secretText")));
        app.click(QStringLiteral("secretToggle"));
        QTRY_COMPARE(app.text(QStringLiteral("secretText")), QStringLiteral("JBHSM7IOUXRN5DSVVPGI"));
        app.shot(QStringLiteral("2fa-qr-") + theme);
        app.click(QStringLiteral("copySecretButton"));
        QCOMPARE(app.scope.get<Clipboard>().text(), QStringLiteral("JBHSM7IOUXRN5DSVVPGI"));
        QTRY_COMPARE(app.text(QStringLiteral("copySecretButton")), QStringLiteral("Copiado"));

        app.click(QStringLiteral("nextButton"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("verifyStep")));
        // Typing has to wait for this, since keys sent earlier would go to whatever held the focus
        // before.
        QTRY_COMPARE(focusedName(app), QStringLiteral("codeBox0"));

        // Five digits: a message, nothing sent.
        typeDigits(app, QStringLiteral("12345"));
        // Digits 1 to 5 filled boxes 0 to 4, so the focus now rests on the empty sixth box.
        QCOMPARE(focusedName(app), QStringLiteral("codeBox5"));
        app.click(QStringLiteral("verifyButton"));
        QCOMPARE(app.text(QStringLiteral("codeError")), QStringLiteral("Ingresa los 6 digitos"));
        QVERIFY(app.sim.requests(kVerify).isEmpty());
        app.shot(QStringLiteral("2fa-code-") + theme);

        // The sixth digit sends the code at once; the backend refuses it.
        app.find(QStringLiteral("codeBox5"))->forceActiveFocus();
        // The first five digits are still in their boxes, so this one completes 123456 without a
        // click on the button.
        typeDigits(app, QStringLiteral("6"));
        QTRY_COMPARE(app.sim.requests(kVerify).size(), 1);
        // toString() gives an empty string for a JSON number, so this also checks that the code is
        // sent as a string, which keeps leading zeros.
        QCOMPARE(QJsonDocument::fromJson(app.sim.requests(kVerify)[0].body).object().value("code").toString(),
                 QStringLiteral("123456"));
        QTRY_COMPARE(app.text(QStringLiteral("codeError")),
                     QStringLiteral("Codigo incorrecto. Revisa tu app."));
        // The refusal empties the boxes and puts the focus back on the first, which is why the
        // next code can be typed straight away.
        QCOMPARE(boxes(app), QString());
        QCOMPARE(focusedName(app), QStringLiteral("codeBox0"));

        typeDigits(app, QStringLiteral("246810"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("backupStep")));
        app.shot(QStringLiteral("2fa-backup-") + theme);
        app.click(QStringLiteral("copyCodesButton"));
        const QStringList codes = app.scope.get<TwoFactorNotifier>().backupCodes();
        QCOMPARE(codes.size(), 8);
        // The clipboard must hold the notifier's codes in the same order, one per line, with no
        // newline after the last.
        QCOMPARE(app.scope.get<Clipboard>().text(), codes.join(QLatin1Char('\n')));
        QTRY_COMPARE(app.text(QStringLiteral("copyCodesButton")), QStringLiteral("Codigos copiados"));

        // Left within 2 s of a copy: nothing is left pending, and the next opening starts over.
        app.click(QStringLiteral("savedButton"));
        QTRY_COMPARE(app.router().location(), QStringLiteral("/home"));
        // Outlasts the 2 s label reset while the page is already closed, so a timer left running
        // would fire here.
        QTest::qWait(2200);
        QVERIFY(app.open(QStringLiteral("/account/2fa-setup"), QStringLiteral("introStep")));
        app.click(QStringLiteral("startSetupButton"));
        // The backend is the same one that accepted the first set-up, so it now refuses, and the
        // wizard stays on its introduction.
        QTRY_COMPARE(app.text(QStringLiteral("introError")), QStringLiteral("2FA ya esta activado."));
        QVERIFY(app.shown(QStringLiteral("introStep")));
        // The refused attempt is counted too, which shows that the refusal came from the backend
        // and not from a check in the page.
        QCOMPARE(app.sim.requests(kSetup).size(), 2);
    }

    // Goes through the wizard as far as the code step, because that is where this entry appears,
    // and then stays there without ever sending a complete code.
    void theBoxesTakeOneDigitAndMoveTheFocus() {
        SignedInApp app;
        QVERIFY(app.start());
        QVERIFY(app.open(QStringLiteral("/account/2fa-setup"), QStringLiteral("introStep")));
        app.click(QStringLiteral("startSetupButton"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("qrStep")));
        app.click(QStringLiteral("nextButton"));
        QTRY_COMPARE(focusedName(app), QStringLiteral("codeBox0"));

        // A letter is dropped and must not move the focus either, otherwise the next digit would
        // skip a box.
        QTest::keyClick(app.view.get(), Qt::Key_A);
        QCOMPARE(app.text(QStringLiteral("codeBox0")), QString());
        QCOMPARE(focusedName(app), QStringLiteral("codeBox0"));
        typeDigits(app, QStringLiteral("123"));
        QCOMPARE(focusedName(app), QStringLiteral("codeBox3"));
        // Emptying the third box goes back to the second.
        app.find(QStringLiteral("codeBox2"))->forceActiveFocus();
        // Box 2 holds the 3 typed above, so one Backspace empties it and leaves 1 and 2 in the
        // boxes before it.
        QTest::keyClick(app.view.get(), Qt::Key_Backspace);
        QCOMPARE(app.text(QStringLiteral("codeBox2")), QString());
        QCOMPARE(focusedName(app), QStringLiteral("codeBox1"));
        // The last box filled while another is empty sends nothing.
        app.find(QStringLiteral("codeBox3"))->forceActiveFocus();
        // The digits go into boxes 3, 4 and 5 while box 2 stays empty, so the joined text is
        // 12456: five digits with the last box filled.
        typeDigits(app, QStringLiteral("456"));
        QCOMPARE(boxes(app), QStringLiteral("12456"));
        // The absence of a request cannot be polled for, so one that was wrongly sent gets time to
        // show up first.
        QTest::qWait(200);
        QVERIFY(app.sim.requests(kVerify).isEmpty());
    }

    // Runs on one page from start to end, so the steps build on each other: the digits, the error
    // message and the request count left by one step are the starting point of the next.
    void theSignInCheckTakesACodeOrABackupCode() {
        SignedInApp app;
        QVERIFY(app.start());
        QVERIFY(app.open(QStringLiteral("/account/2fa-verify"), QStringLiteral("codeBox0")));
        QTRY_COMPARE(focusedName(app), QStringLiteral("codeBox0"));
        app.shot(QStringLiteral("2fa-verify-dark"));

        // Five digits: nothing at all.
        typeDigits(app, QStringLiteral("12345"));
        app.click(QStringLiteral("verifyButton"));
        QTest::qWait(100);
        QVERIFY(app.sim.requests(kLoginVerify).isEmpty());
        // Unlike the wizard's code step, this page shows no message for an incomplete code.
        QVERIFY(!app.shown(QStringLiteral("verifyError")));

        // A refused code: boxes emptied, first focused, the message stays.
        app.find(QStringLiteral("codeBox5"))->forceActiveFocus();
        // Completes 123459, which the backend refuses.
        typeDigits(app, QStringLiteral("9"));
        QTRY_COMPARE(app.text(QStringLiteral("verifyError")), QStringLiteral("Codigo incorrecto"));
        QCOMPARE(boxes(app), QString());
        QCOMPARE(focusedName(app), QStringLiteral("codeBox0"));

        // While a check runs the entry is disabled; the mode switch is not.
        BackendSim::Failure slow = BackendSim::Failure::delayed(1500);
        // Holds the reply back long enough for the busy state to be seen; without the delay the
        // check could be over before the lines below look at it.
        app.sim.script(kLoginVerify, slow);
        typeDigits(app, QStringLiteral("000000"));
        QTRY_VERIFY(app.scope.get<TwoFactorNotifier>().busy());
        QVERIFY(!app.find(QStringLiteral("codeBox0"))->isEnabled());
        QVERIFY(!app.find(QStringLiteral("verifyButton"))->isEnabled());
        QVERIFY(app.find(QStringLiteral("modeSwitch"))->isEnabled());
        QTRY_VERIFY(!app.scope.get<TwoFactorNotifier>().busy());
        // The message has to be on show here, or its disappearance after the mode switch would
        // prove nothing.
        QVERIFY(app.shown(QStringLiteral("verifyError")));

        // Backup mode: the message goes; spaces alone send nothing; the code goes trimmed.
        app.click(QStringLiteral("modeSwitch"));
        QVERIFY(!app.shown(QStringLiteral("verifyError")));
        QVERIFY(app.shown(QStringLiteral("backupCodeField")));
        // Both refused codes are already in the log, so the count is taken as a baseline rather
        // than expected to be zero.
        const int sent = int(app.sim.requests(kLoginVerify).size());
        app.find(QStringLiteral("backupCodeField"))->setProperty("text", QStringLiteral("   "));
        app.click(QStringLiteral("verifyButton"));
        QTest::qWait(100);
        QCOMPARE(app.sim.requests(kLoginVerify).size(), sent);
        app.find(QStringLiteral("backupCodeField"))->setProperty("text", QStringLiteral("  P4TR-83WZ  "));
        app.shot(QStringLiteral("2fa-verify-backup-dark"));
        // Back to code mode and again: the backup text is kept.
        app.click(QStringLiteral("modeSwitch"));
        QTRY_COMPARE(focusedName(app), QStringLiteral("codeBox0"));
        app.click(QStringLiteral("modeSwitch"));
        // The field keeps its surrounding spaces; trimming applies to what is sent, as the body
        // checked below shows.
        QCOMPARE(app.text(QStringLiteral("backupCodeField")), QStringLiteral("  P4TR-83WZ  "));
        app.click(QStringLiteral("verifyButton"));
        QTRY_COMPARE(app.router().location(), QStringLiteral("/home"));
        // Comparing the whole object also proves that no code entry is sent along with the backup
        // code.
        QCOMPARE(QJsonDocument::fromJson(app.sim.requests(kLoginVerify).last().body).object(),
                 QJsonObject({{"backupCode", "P4TR-83WZ"}}));
    }

    void thePagesAreReachedByKeyboardAndNamed() {
        SignedInApp app;
        QVERIFY(app.start(1000, 820, QStringLiteral("light")));
        QVERIFY(app.open(QStringLiteral("/account/2fa-verify"), QStringLiteral("codeBox0")));
        app.shot(QStringLiteral("2fa-verify-light"));
        // The walk starts in the first box and has to get past the last one to both buttons, so an
        // entry that trapped the Tab key would fail here.
        const QSet<QString> reached = app.tabWalk(app.find(QStringLiteral("codeBox0")), 10);
        QVERIFY2(app.unnamed.isEmpty(), qPrintable(app.unnamed.join(", ")));
        for (const char *name : {"codeBox5", "verifyButton", "modeSwitch"})
            QVERIFY2(reached.contains(QLatin1String(name)), name);
    }
};

QTEST_MAIN(TestTwoFactorScreens)
#include "tst_two_factor_screens.moc"
