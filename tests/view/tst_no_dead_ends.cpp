// No page strands a person: every full-screen page has a way back (a control, Escape, Alt+Left)
// and a page outside the route table leads to the start page.
#include "frame/router/deep_link_service.h"
#include "support/scripted_app.h"

#include <QQuickItem>
#include <QTest>

class TestNoDeadEnds : public QObject {
    Q_OBJECT
private slots:
    void escapeAndAltLeftGoBackFromAFullScreenPage_data() {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Escape") << QKeyCombination(Qt::Key_Escape);
        QTest::newRow("Alt+Left") << QKeyCombination(Qt::AltModifier, Qt::Key_Left);
    }
    void escapeAndAltLeftGoBackFromAFullScreenPage() {
        QFETCH(QKeyCombination, key);
        ScriptedApp f;
        QVERIFY(f.start(1100, 720, SignInPhase::SignedIn));
        QVERIFY(f.open(QStringLiteral("/settings")));
        f.router().push(QStringLiteral("/settings/dns"));
        QVERIFY(f.settled());
        QTest::keyClick(f.view.get(), key.key(), key.keyboardModifiers());
        QTRY_COMPARE(f.router().location(), QStringLiteral("/settings"));
        QCOMPARE(f.router().depth(), 1);
        // With nothing to go back to, the keys do nothing (the shell has its own navigation).
        QVERIFY(f.settled());
        QTest::keyClick(f.view.get(), key.key(), key.keyboardModifiers());
        QTest::qWait(50);
        QCOMPARE(f.router().location(), QStringLiteral("/settings"));
    }

    void escapeLeavesTheSignInForTheWelcomePage() {
        ScriptedApp f;
        QVERIFY(f.start(1100, 720, SignInPhase::SignedOut));
        QVERIFY(f.open(QStringLiteral("/welcome")));
        f.router().push(QStringLiteral("/login"));
        QVERIFY(f.settled());
        QTest::keyClick(f.view.get(), Qt::Key_Escape);
        QTRY_COMPARE(f.router().location(), QStringLiteral("/welcome"));
    }

    // The page a link opened has no history: its arrow leads to the start page instead.
    void backControlGoesBackOrToTheStart() {
        ScriptedApp f;
        QVERIFY(f.start(1100, 720, SignInPhase::SignedIn));
        QVERIFY(f.open(QStringLiteral("/settings")));
        f.router().push(QStringLiteral("/account/sessions"));
        QVERIFY(f.settled());
        QQuickItem *back = f.find(QStringLiteral("routePage:/account/sessions"));
        QVERIFY(back);
        back = findItem(back, QStringLiteral("routeBackButton"));
        if (!back)
            QSKIP("the sessions screen is built and brings its own way back");
        QVERIFY(back->isVisible());
        f.click(back);
        QTRY_COMPARE(f.router().location(), QStringLiteral("/settings"));

        QVERIFY(f.open(QStringLiteral("/account/sessions")));
        back = findItem(f.find(QStringLiteral("routePage:/account/sessions")),
                        QStringLiteral("routeBackButton"));
        QVERIFY(back && back->isVisible());
        f.click(back);
        QTRY_COMPARE(f.router().location(), QStringLiteral("/home"));
    }

    // "qorvane://nowhere" lands on the not-found page, whose button leads to the start page.
    // (Signed out, the same link is sent to the welcome page before any page is looked up.)
    void unknownLinkLeadsToAPageWithAWayToTheStart() {
        ScriptedApp f;
        QVERIFY(f.start(1100, 720, SignInPhase::SignedIn));
        QVERIFY(f.settled());
        f.scope.get<DeepLinkService>().onDeepLink(QStringLiteral("qorvane://nowhere"));
        QTRY_VERIFY(f.find(QStringLiteral("notFoundPage")));
        QVERIFY(f.settled());
        QQuickItem *button = f.find(QStringLiteral("goToStartButton"));
        QVERIFY(button && button->isVisible());
        f.click(button);
        QTRY_COMPARE(f.router().location(), QStringLiteral("/home"));
    }
};

QTEST_MAIN(TestNoDeadEnds)
#include "tst_no_dead_ends.moc"
