// The account tab inside the real App, signed in as the stand-in's demo account: the page, its
// sheets and dialogs used the way a person would, the slow-load error view and its retry, the
// keyboard path through the page, and the two ways out (deletion and sign-out) to the welcome page.

#include "core/l10n/app_strings.h"
#include "features/account/providers/account_notifier.h"
#include "features/auth/providers/auth_notifier.h"
#include "support/signed_in_app.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kPasswordPath = QStringLiteral("/api/dashboard/account/password");
const QString kAccountPath = QStringLiteral("/api/dashboard/account");
const QString kDeletePath = QStringLiteral("/api/dashboard/account/delete");
const QString kStatusPath = QStringLiteral("/api/extension/status");

} // namespace

class TestAccountScreen : public QObject {
    Q_OBJECT

    struct Fixture : SignedInApp {
        // Signed in from the stored demo session, on the account tab.
        bool start(int width = 1100, int height = 900, const QString &theme = QStringLiteral("dark")) {
            // The qualified name calls the base version; a plain start() here would call this
            // function again without end. The router is used only after the base has started the
            // app.
            if (!SignedInApp::start(width, height, theme))
                return false;
            router().go(QStringLiteral("/account"));
            return QTest::qWaitFor([&] { return settledOn(QStringLiteral("accountBody")); }, 10000);
        }

        AccountNotifier &account() { return scope.get<AccountNotifier>(); }
        const AuthState &auth() { return scope.get<AuthNotifier>().state(); }

        // Scrolls the page until the item is inside it, then clicks it.
        void clickInPage(const QString &name) {
            QQuickItem *item = find(name);
            QQuickItem *list = find(QStringLiteral("accountList"));
            // A failing QVERIFY2 leaves just this helper. The test is marked as failed but its
            // next lines still run, so a missing item may bring further failures after the first.
            QVERIFY2(item && list, qPrintable(name));
            const qreal y =
                item->mapToItem(list->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            const qreal maxY = list->property("contentHeight").toReal() - list->height();
            // Puts the item a third of the way down, held within the scroll range. With a list
            // height of 900, a content height of 1500 and y at 1000, 1000 - 300 = 700 is cut to
            // the maximum of 600. A page shorter than the list gives a negative maxY; raising it
            // to 0 keeps the bounds of std::clamp in order, which it requires.
            list->setProperty("contentY", std::clamp(y - list->height() / 3, 0.0, std::max(0.0, maxY)));
            // The click goes to the item's place in the window, so the new scroll position must
            // have taken effect first.
            QTest::qWait(50);
            click(name);
        }
        void type(const QString &field, const QString &text) {
            QQuickItem *in = find(field);
            QVERIFY2(in && in->isVisible(), qPrintable(field));
            // Replaces the whole text at once through the property. No key events are sent, so the
            // tests cover what a sheet does with the text and not the typing itself.
            in->setProperty("text", text);
        }
    };

private slots:
    // The language is a static setting that outlives a test. Qt Test calls cleanup() after a
    // failed test too, so the Spanish texts expected here hold for the next one.
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void theTabShowsTheDemoAccount_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("width");
        QTest::newRow("dark wide") << "dark" << 1100;
        QTest::newRow("light narrow") << "light" << 480;
    }
    void theTabShowsTheDemoAccount() {
        QFETCH(QString, theme);
        QFETCH(int, width);
        Fixture f;
        QVERIFY(f.start(width, 900, theme));
        QCOMPARE(f.text(QStringLiteral("accountName")), QStringLiteral("Demo Qorvane"));
        QCOMPARE(f.text(QStringLiteral("accountEmail")), QStringLiteral("demo@qorvane.test"));
        QCOMPARE(f.text(QStringLiteral("accountInitials")), QStringLiteral("DQ"));
        QCOMPARE(f.text(QStringLiteral("loyaltyIcon")), QStringLiteral("star"));
        QCOMPARE(f.text(QStringLiteral("planName")), QStringLiteral("Premium"));
        QVERIFY(f.text(QStringLiteral("planExpiry")).startsWith(QStringLiteral("Expira: ")));
        QCOMPARE(f.text(QStringLiteral("trafficText")), QStringLiteral("37.5 / 100 GB"));
        // 37.5 of 100 GB is 37.5 percent, rounded up to 38 for display; the usage chip shows the
        // same figure.
        QCOMPARE(f.text(QStringLiteral("trafficPercent")), QStringLiteral("38%"));
        QCOMPARE(f.find(QStringLiteral("devicesChip"))->property("value").toString(), QStringLiteral("2"));
        QCOMPARE(f.find(QStringLiteral("usageChip"))->property("value").toString(), QStringLiteral("38%"));
        QCOMPARE(f.text(QStringLiteral("referralCode")), QStringLiteral("QORDEMO24"));
        QCOMPARE(f.text(QStringLiteral("referralCount")), QStringLiteral("3 referidos"));
        QVERIFY(!f.find(QStringLiteral("exportRow"))->isEnabled());
        f.shot(QStringLiteral("account-") + QTest::currentDataTag());
        f.find(QStringLiteral("accountList"))->setProperty("contentY", 100000);
        // The jump to 100000 goes far past the end. contentHeight is read after it, so a height
        // that the list works out only on getting there is included, and the page comes to rest at
        // its last position, content height minus list height.
        f.find(QStringLiteral("accountList"))
            ->setProperty("contentY",
                          f.find(QStringLiteral("accountList"))->property("contentHeight").toReal() -
                              f.find(QStringLiteral("accountList"))->height());
        f.shot(QStringLiteral("account-menu-") + QTest::currentDataTag());
    }

    void everyControlOfThePageIsReachedByTabAndNamed() {
        Fixture f;
        QVERIFY(f.start());
        QQuickItem *first = f.find(QStringLiteral("accountRefreshButton"));
        QVERIFY(first);
        first->forceActiveFocus(Qt::TabFocusReason);
        QStringList names;
        QSet<QString> reached;
        for (int i = 0; i < 40; ++i) {
            QQuickItem *item = f.view->activeFocusItem();
            // Tab is sent at the end of the round, so the refresh button at the start is checked
            // as well. A null here means that a Tab press lost the focus altogether.
            QVERIFY(item);
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(item);
            const QString name = a11y ? a11y->text(QAccessible::Name) : QString();
            QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("unnamed focus: ") + item->objectName() +
                                                 " " + item->metaObject()->className()));
            names << name;
            if (!item->objectName().isEmpty())
                reached.insert(item->objectName());
            QTest::keyClick(f.view.get(), Qt::Key_Tab);
        }
        // exportRow is not in this list because it is disabled, and Tab passes over disabled
        // controls. The 40 rounds are more than these ten names need, which leaves room for other
        // items between them.
        for (const char *control :
             {"shareReferralButton", "historyRow", "statsRow", "twoFactorRow", "sessionsRow",
              "editProfileRow", "changePasswordRow", "supportRow", "deleteAccountRow", "signOutButton"})
            QVERIFY2(reached.contains(QLatin1String(control)), control);
    }

    void theNameChangesThroughTheSheet() {
        Fixture f;
        QVERIFY(f.start());
        f.clickInPage(QStringLiteral("editProfileRow"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("profileNameField")));
        QCOMPARE(f.find(QStringLiteral("profileNameField"))->property("text").toString(),
                 QStringLiteral("Demo Qorvane"));
        QVERIFY(!f.find(QStringLiteral("profileEmailField"))->isEnabled());
        f.shot(QStringLiteral("account-edit-profile"));
        // The spaces on both sides must be cut before saving: the page and the PATCH body are both
        // expected to hold the bare name.
        f.type(QStringLiteral("profileNameField"), QStringLiteral("  Ana Demo  "));
        f.click(QStringLiteral("saveProfileButton"));
        QTRY_COMPARE(f.text(QStringLiteral("accountName")), QStringLiteral("Ana Demo"));
        QTRY_COMPARE(f.snackbarText(), QStringLiteral("Perfil actualizado"));
        QTRY_VERIFY(!f.shown(QStringLiteral("saveProfileButton")));
        const auto patches = f.sim.requests(kAccountPath);
        QCOMPARE(patches.last().method, QByteArray("PATCH"));
        QCOMPARE(QJsonDocument::fromJson(patches.last().body).object().value("name").toString(),
                 QStringLiteral("Ana Demo"));
    }

    void thePasswordSheetChecksTheConfirmationAndShowsTheBackendsRefusal() {
        Fixture f;
        QVERIFY(f.start());
        f.clickInPage(QStringLiteral("changePasswordRow"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("changePasswordButton")));

        // A confirmation that differs only in case is refused here; nothing is sent.
        f.type(QStringLiteral("currentPasswordField"), QStringLiteral("qorvane-demo-2026"));
        f.type(QStringLiteral("newPasswordField"), QStringLiteral("Nueva-clave-1"));
        f.type(QStringLiteral("confirmPasswordField"), QStringLiteral("nueva-clave-1"));
        f.click(QStringLiteral("changePasswordButton"));
        // Checked at once, without QTRY: the sheet compares the two fields before it sends a
        // request, so the message is there when click() returns.
        QCOMPARE(f.text(QStringLiteral("changePasswordError")),
                 QStringLiteral("Las contraseñas no coinciden"));
        QVERIFY(f.sim.requests(kPasswordPath).isEmpty());

        // The backend refuses the current password: its text in red, the sheet stays.
        f.type(QStringLiteral("currentPasswordField"), QStringLiteral("not-my-password"));
        f.type(QStringLiteral("confirmPasswordField"), QStringLiteral("Nueva-clave-1"));
        f.click(QStringLiteral("changePasswordButton"));
        QTRY_COMPARE(f.text(QStringLiteral("changePasswordError")),
                     QStringLiteral("La contraseña actual es incorrecta"));
        QVERIFY(f.shown(QStringLiteral("changePasswordButton")));
        QCOMPARE(f.sim.requests(kPasswordPath).size(), 1);
        f.shot(QStringLiteral("account-change-password-error"));

        // Just the current password is typed again. The sheet has to keep the new one and its
        // confirmation after a refusal, or this attempt would not succeed.
        f.type(QStringLiteral("currentPasswordField"), QStringLiteral("qorvane-demo-2026"));
        f.click(QStringLiteral("changePasswordButton"));
        QTRY_COMPARE(f.snackbarText(), QStringLiteral("Contraseña actualizada"));
        QTRY_VERIFY(!f.shown(QStringLiteral("changePasswordButton")));
        QCOMPARE(f.sim.requests(kPasswordPath).size(), 2);
    }

    void aPasswordReplyAfterTheSheetClosedChangesNothing() {
        Fixture f;
        QVERIFY(f.start());
        f.clickInPage(QStringLiteral("changePasswordRow"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("changePasswordButton")));
        // The 800 ms hold back a reply on this path, so that Escape closes the sheet first.
        f.sim.script(kPasswordPath, BackendSim::Failure::delayed(800));
        f.type(QStringLiteral("currentPasswordField"), QStringLiteral("not-my-password"));
        f.click(QStringLiteral("changePasswordButton"));
        QTest::keyClick(f.view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!f.shown(QStringLiteral("changePasswordButton")));
        // isSaving at false marks the end of the save. The 200 ms after it give a late snackbar or
        // page change time to appear before the checks that there is none.
        QTRY_VERIFY(!f.account().state().isSaving);
        QTest::qWait(200);
        QVERIFY(f.snackbarText().isEmpty());
        QCOMPARE(f.router().location(), QStringLiteral("/account"));
    }

    void aSlowLoadTurnsIntoTheErrorViewAndItsRetryLoadsAgain() {
        Fixture f;
        QVERIFY(f.start());
        QQuickItem *screen = f.find(QStringLiteral("accountScreen"));
        // The times must keep this order: the skeleton gives way to the error view after 400 ms
        // and the reply comes at 1500 ms, so both stages can be seen. The property is set before
        // the refresh begins, so that it applies to that load.
        screen->setProperty("shimmerTimeoutMs", 400);
        f.sim.script(kStatusPath, BackendSim::Failure::delayed(1500));
        f.account().refresh();
        QTRY_VERIFY(f.shown(QStringLiteral("timedShimmer")));
        QVERIFY(f.find(QStringLiteral("timedShimmer"), QStringLiteral("accountErrorView")) &&
                !f.find(QStringLiteral("timedShimmer"), QStringLiteral("accountErrorView"))->isVisible());
        QTRY_VERIFY(f.find(QStringLiteral("timedShimmer"), QStringLiteral("accountErrorView"))->isVisible());
        f.shot(QStringLiteral("account-timed-out"));
        // The load goes on and its end replaces the error view with the page.
        QTRY_VERIFY_WITH_TIMEOUT(f.shown(QStringLiteral("accountBody")), 5000);

        // Again slow; the retry shows the skeleton, starts a second load and waits anew.
        f.sim.script(kStatusPath, BackendSim::Failure::delayed(1500, 2));
        // Counted before the refresh, since the first part of the test has already used this path.
        // The refresh and the retry add one request each, so the delay is scripted for two and the
        // total becomes before + 2.
        const int before = int(f.sim.requests(kStatusPath).size());
        f.account().refresh();
        QTRY_VERIFY(f.find(QStringLiteral("timedShimmer"), QStringLiteral("accountErrorView")) &&
                    f.find(QStringLiteral("timedShimmer"), QStringLiteral("accountErrorView"))->isVisible());
        f.click(QStringLiteral("accountRetryButton"));
        // No QTRY here: the click itself must hide the error view, not the later end of the load.
        QVERIFY(!f.find(QStringLiteral("timedShimmer"), QStringLiteral("accountErrorView"))->isVisible());
        QTRY_COMPARE(int(f.sim.requests(kStatusPath).size()), before + 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.shown(QStringLiteral("accountBody")), 5000);
    }

    void aReplyOfTheWrongKindShowsTheSignedInUserInstead() {
        Fixture f;
        QVERIFY(f.start());
        BackendSim::Failure wrongKind;
        // The text in loyaltyPoints makes the whole reply unusable, so the load ends with what the
        // signed-in user already holds, such as name and plan. The rest is missing or zero: no
        // referral banner or traffic section, 0 days, and 0.0 GB where the normal load shows 38%.
        wrongKind.body = R"({"loyaltyPoints":"many"})";
        f.sim.script(kStatusPath, wrongKind);
        f.account().refresh();
        QTRY_VERIFY(f.account().state().isLoaded());
        QTRY_VERIFY(f.shown(QStringLiteral("accountBody")));
        QCOMPARE(f.text(QStringLiteral("accountName")), QStringLiteral("Demo Qorvane"));
        QCOMPARE(f.text(QStringLiteral("planName")), QStringLiteral("Premium"));
        QVERIFY(!f.shown(QStringLiteral("referralBanner")));
        QVERIFY(!f.shown(QStringLiteral("trafficSection")));
        QCOMPARE(f.find(QStringLiteral("usageChip"))->property("value").toString(), QStringLiteral("0.0 GB"));
        QCOMPARE(f.find(QStringLiteral("daysChip"))->property("value").toString(), QStringLiteral("0"));
    }

    void deletingTheAccountEndsOnTheWelcomePage() {
        Fixture f;
        QVERIFY(f.start());
        // A refused deletion leaves the person signed in, told why.
        f.sim.script(kDeletePath, BackendSim::Failure::withStatus(500));
        // The scripted 500 is used up by the first attempt, which is why the second confirmation
        // below goes through with no change to the script.
        f.clickInPage(QStringLiteral("deleteAccountRow"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("deleteDialogConfirm")));
        f.shot(QStringLiteral("account-delete-dialog"));
        f.click(QStringLiteral("deleteDialogConfirm"));
        QTRY_COMPARE(f.snackbarText(), QStringLiteral("No se pudo eliminar la cuenta."));
        QCOMPARE(f.auth().status, AuthStatus::Authenticated);
        QCOMPARE(f.router().location(), QStringLiteral("/account"));

        f.clickInPage(QStringLiteral("deleteAccountRow"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("deleteDialogConfirm")));
        f.click(QStringLiteral("deleteDialogConfirm"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/welcome"));
        QCOMPARE(f.auth().status, AuthStatus::Unauthenticated);
        // Comparing with a default AccountState shows that the notifier keeps nothing of the
        // deleted account for the next sign-in.
        QCOMPARE(f.account().state(), AccountState{});
        QCOMPARE(f.sim.requests(kDeletePath).last().method, QByteArray("DELETE"));
        // Reaching the welcome page once is not enough: a late reply or redirect could lead away
        // from it, so the location is checked again after 500 ms.
        QTest::qWait(500);
        QCOMPARE(f.router().location(), QStringLiteral("/welcome"));
    }

    void signingOutEndsOnTheWelcomePageEvenWhenTheServerFails() {
        Fixture f;
        QVERIFY(f.start());
        // The local session must end on a 500 just as on a success, so a person can get out even
        // when the server does not confirm it.
        f.sim.script(QStringLiteral("/api/auth/signout"), BackendSim::Failure::withStatus(500));
        f.clickInPage(QStringLiteral("signOutButton"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("logoutDialogConfirm")));
        f.shot(QStringLiteral("account-logout-dialog"));
        f.click(QStringLiteral("logoutDialogConfirm"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/welcome"));
        QCOMPARE(f.auth().status, AuthStatus::Unauthenticated);
        QTest::qWait(500);
        QCOMPARE(f.router().location(), QStringLiteral("/welcome"));
        // Counted after the wait, so a repeated attempt following the 500 would show up as a
        // second request.
        QCOMPARE(f.sim.requests(QStringLiteral("/api/auth/signout")).size(), 1);
    }
};

QTEST_MAIN(TestAccountScreen)
#include "tst_account_screen.moc"
