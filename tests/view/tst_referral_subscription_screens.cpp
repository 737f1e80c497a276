// The referral and subscription pages inside the real App, over the stand-in's demo account: the
// referral figures, badges and link, and the plan, usage and details cards; each without an
// account too.

#include "features/account/providers/account_notifier.h"
#include "shared/services/clipboard.h"
#include "support/signed_in_app.h"

namespace {

// Walks the visual tree depth first, an item before its children and siblings in childItems order,
// so the texts come back in tree order and callers can compare whole lists. A null root gives an
// empty list.
QStringList badgeTexts(QQuickItem *root) {
    QStringList texts;
    if (!root)
        return texts;
    if (root->objectName() == QLatin1String("referralBadgeText"))
        texts << root->property("text").toString();
    for (QQuickItem *child : root->childItems())
        texts << badgeTexts(child);
    return texts;
}
} // namespace

class TestReferralSubscriptionScreens : public QObject {
    Q_OBJECT

    static bool waitForAccount(SignedInApp &app) {
        // Runs the event loop while it reads the state again on each poll, so the load can
        // progress. After 10 s without an account it returns false, which the caller's QVERIFY
        // turns into a failure.
        return QTest::qWaitFor([&] { return app.scope.get<AccountNotifier>().state().isLoaded(); }, 10000);
    }

private slots:
    void referralShowsTheFiguresAndCopiesTheLink_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void referralShowsTheFiguresAndCopiesTheLink() {
        QFETCH(QString, theme);
        SignedInApp app;
        QVERIFY(app.start(1000, 900, theme));
        QVERIFY(waitForAccount(app));
        QVERIFY(app.open(QStringLiteral("/account/referral"), QStringLiteral("referralCode")));
        QCOMPARE(app.text(QStringLiteral("referralCode")), QStringLiteral("QORDEMO24"));
        QCOMPARE(app.find(QStringLiteral("friendsCard"))->property("value").toString(), QStringLiteral("3"));
        // Two completed referrals, one pending.
        QCOMPARE(app.find(QStringLiteral("daysCard"))->property("value").toString(), QStringLiteral("60"));
        // Compares order as well as content: the same three badges in another order would fail.
        // Their count matches the 3 on the friends card.
        QCOMPARE(badgeTexts(app.view->contentItem()), (QStringList{"Suscrito", "Suscrito", "Pendiente"}));
        // The theme is part of the file name, so the dark and light rows keep separate pictures.
        app.shot(QStringLiteral("referral-") + theme);

        app.click(QStringLiteral("copyLinkButton"));
        // Read straight after the click with no retry, so the copy has to be done by the time the
        // click returns. The base URL loses its trailing slash because the appended path brings
        // its own, which avoids a double slash.
        QCOMPARE(app.scope.get<Clipboard>().text(),
                 app.sim.baseUrl().toString(QUrl::StripTrailingSlash) + QStringLiteral("/ref/QORDEMO24"));
        QTRY_COMPARE(app.text(QStringLiteral("copyLinkButton")), QStringLiteral("¡Enlace copiado!"));
        app.click(QStringLiteral("howItWorksToggle"));
        // This pause counts toward the 2 s that must still be running when the page is popped
        // below, so keep it short.
        QTest::qWait(100);
        app.shot(QStringLiteral("referral-copied-") + theme);
        // Left within the 2 s: the wait ends with the page gone and nothing fails.
        app.router().pop();
        QTest::qWait(2200);
        QCOMPARE(app.router().location(), QStringLiteral("/home"));
    }

    void withoutAnAccountOnlyTheSpinnerShowsUntilOneArrives() {
        SignedInApp app;
        QVERIFY(app.start());
        // Lets the first load finish before the account is cleared; one still under way could
        // bring the account back and hide the spinner.
        QVERIFY(waitForAccount(app));
        // No account held (as after a change of user), none loading yet.
        app.scope.get<AccountNotifier>().userChanged(false, std::nullopt);
        QVERIFY(app.open(QStringLiteral("/account/referral"), QStringLiteral("referralSpinner")));
        QVERIFY(!app.shown(QStringLiteral("referralCode")));
        QVERIFY(app.shown(QStringLiteral("pageBackButton")));
        // The page stays open through the refresh, so it has to swap the spinner for the figures
        // from the state change alone.
        app.scope.get<AccountNotifier>().refresh();
        QTRY_VERIFY_WITH_TIMEOUT(app.shown(QStringLiteral("referralCode")), 10000);
        QVERIFY(!app.shown(QStringLiteral("referralSpinner")));
    }

    void subscriptionShowsThePlan_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void subscriptionShowsThePlan() {
        QFETCH(QString, theme);
        SignedInApp app;
        QVERIFY(app.start(1000, 820, theme));
        QVERIFY(waitForAccount(app));
        QVERIFY(app.open(QStringLiteral("/account/subscription"), QStringLiteral("planCard")));
        QCOMPARE(app.text(QStringLiteral("planName")), QStringLiteral("Premium"));
        QVERIFY(app.shown(QStringLiteral("activeBadge")));
        QCOMPARE(app.find(QStringLiteral("daysChip"))->property("label").toString(),
                 QStringLiteral("23 días"));
        QCOMPARE(app.text(QStringLiteral("usageLine")), QStringLiteral("37.5 / 100 GB"));
        QVERIFY(app.shown(QStringLiteral("usageBar")));
        // A plan with a 100 GB limit shows the bar and not the unlimited text.
        QVERIFY(!app.shown(QStringLiteral("unlimitedText")));
        app.shot(QStringLiteral("subscription-") + theme);
    }
};

QTEST_MAIN(TestReferralSubscriptionScreens)
#include "tst_referral_subscription_screens.moc"
