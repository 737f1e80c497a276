/*
 * Checks the card placement, the step counting and the target lookup behind a tutorial. Placement
 * is a static calculation, fed from a table of targets and window areas. A walk ends in two
 * stages: the last advance or a skip starts the fade-out, and completion is signalled only when
 * fadedOut is called. The registry maps a key to a live item and reports its rectangle in the
 * coordinates of another item.
 */
#include "shared/services/tutorial_target_registry.h"
#include "shared/widgets/tutorial_walk.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using Pos = TutorialPosition::Value;

class TestTutorialWalk : public QObject {
    Q_OBJECT

private slots:
    // The card is 300 wide, kept 16 px inside; a card below needs 26 + 120 px under the target.
    void placement_data() {
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<int>("position");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<bool>("above");
        QTest::addColumn<qreal>("edge");

        // The centre is 175 + 20 = 195, so left is 195 - 150 = 45. The top edge of the card is 100
        // + 40 + 26 = 166.
        QTest::newRow("centred in 390: centre - 150")
            << QRectF(175, 100, 40, 40) << QSizeF(390, 800) << int(Pos::Below) << 45.0 << false << 166.0;
        // Centring would give 20 - 150 = -130, which is raised to the margin of 16.
        QTest::newRow("near the left edge")
            << QRectF(0, 100, 40, 40) << QSizeF(390, 800) << int(Pos::Below) << 16.0 << false << 166.0;
        // Centring would give 370 - 150 = 220, but the right margin allows at most 390 - 300 - 16
        // = 74.
        QTest::newRow("near the right edge")
            << QRectF(350, 100, 40, 40) << QSizeF(390, 800) << int(Pos::Below) << 74.0 << false << 166.0;
        // The right limit is 300 - 300 - 16 = -16, below the left margin. The left margin must be
        // applied last, or the card would start outside the area.
        QTest::newRow("narrower than 332: the left margin wins")
            << QRectF(250, 100, 40, 40) << QSizeF(300, 800) << int(Pos::Below) << 16.0 << false << 166.0;
        // For a card above, edge is its bottom: 400 - 26 = 374.
        QTest::newRow("above: bottom edge 26 over the target")
            << QRectF(500, 400, 200, 56) << QSizeF(1000, 800) << int(Pos::Above) << 450.0 << true << 374.0;
        // The target ends at 654, and 800 - 654 = 146 is just enough.
        QTest::newRow("below with exactly 146 left stays below")
            << QRectF(500, 600, 40, 54) << QSizeF(1000, 800) << int(Pos::Below) << 370.0 << false << 680.0;
        // One pixel taller, the target leaves 145, so the card goes above with its bottom at 600 -
        // 26 = 574.
        QTest::newRow("below with less than 146 left flips above")
            << QRectF(500, 600, 40, 55) << QSizeF(1000, 800) << int(Pos::Below) << 370.0 << true << 574.0;
    }
    void placement() {
        QFETCH(QRectF, target);
        QFETCH(QSizeF, area);
        QFETCH(int, position);
        QFETCH(qreal, left);
        QFETCH(bool, above);
        QFETCH(qreal, edge);
        const TutorialCardPlacement p = TutorialWalk::place(target, area, Pos(position));
        QCOMPARE(p.left, left);
        QCOMPARE(p.above, above);
        QCOMPARE(p.edge, edge);
    }

    void walkCountsAndCompletesOnce() {
        TutorialWalk walk;
        walk.setCount(3);
        QSignalSpy dismissing(&walk, &TutorialWalk::dismissing);
        QSignalSpy completed(&walk, &TutorialWalk::completed);
        QStringList counters{walk.counterText()};
        QVERIFY(!walk.isLast());
        walk.advance();
        counters << walk.counterText();
        walk.advance();
        counters << walk.counterText();
        QCOMPARE(counters, (QStringList{"1/3", "2/3", "3/3"}));
        QVERIFY(walk.isLast());

        // On the last step advance does not move the index but starts the fade-out.
        walk.advance();
        QCOMPARE(dismissing.count(), 1);
        // Taps during the fade-out change nothing.
        walk.advance();
        walk.skip();
        QCOMPARE(dismissing.count(), 1);
        QCOMPARE(walk.counterText(), QStringLiteral("3/3"));
        QCOMPARE(completed.count(), 0);
        walk.fadedOut();
        // The first call ended the fade-out, so the second finds none running and completes
        // nothing.
        walk.fadedOut();
        QCOMPARE(completed.count(), 1);
    }

    void skipEndsFromAnyStep() {
        TutorialWalk walk;
        walk.setCount(3);
        QSignalSpy completed(&walk, &TutorialWalk::completed);
        walk.fadedOut(); // no fade-out running: nothing
        walk.skip();
        walk.fadedOut();
        QCOMPARE(completed.count(), 1);
        // Skipping leaves the index at the step where the walk was left.
        QCOMPARE(walk.index(), 0);
    }

    void oneStepIsTheLastAtOnce() {
        TutorialWalk walk;
        walk.setCount(1);
        QVERIFY(walk.isLast());
        QCOMPARE(walk.counterText(), QStringLiteral("1/1"));
    }

    void registryFindsOnlyViewsOnScreen() {
        struct Registry : TutorialTargetRegistry {
        } registry;
        QQuickWindow window;
        // Items are declared parent first, so they are destroyed child first.
        QQuickItem box(window.contentItem());
        box.setPosition(QPointF(30, 40));
        QQuickItem gear(&box);
        gear.setPosition(QPointF(5, 6));
        gear.setSize(QSizeF(48, 48));

        QVERIFY(registry.rectIn(QStringLiteral("tutorial_settings"), window.contentItem()).isEmpty());
        registry.attach(QStringLiteral("tutorial_settings"), &gear);
        // Offsets add up along the parents: 30 + 5 = 35 and 40 + 6 = 46.
        QCOMPARE(registry.rectIn(QStringLiteral("tutorial_settings"), window.contentItem()),
                 QRectF(35, 46, 48, 48));
        QCOMPARE(registry.rectIn(QStringLiteral("tutorial_settings"), &box), QRectF(5, 6, 48, 48));

        // Hiding the parent hides the gear too, although the gear itself was not touched.
        box.setVisible(false);
        QVERIFY(!registry.isOnScreen(QStringLiteral("tutorial_settings")));
        box.setVisible(true);
        // A visible item without width counts as off screen as well.
        gear.setWidth(0);
        QVERIFY(!registry.isOnScreen(QStringLiteral("tutorial_settings")));
        gear.setWidth(48);

        // A newer view of the same key wins; the older one leaving does not take it off.
        QQuickItem newer(window.contentItem());
        newer.setSize(QSizeF(10, 10));
        registry.attach(QStringLiteral("tutorial_settings"), &newer);
        // Detaching names the item as well as the key, so a view that goes away late cannot remove
        // its successor.
        registry.detach(QStringLiteral("tutorial_settings"), &gear);
        QCOMPARE(registry.target(QStringLiteral("tutorial_settings")), &newer);
        registry.detach(QStringLiteral("tutorial_settings"), &newer);
        QVERIFY(!registry.target(QStringLiteral("tutorial_settings")));
    }
};

// QQuickWindow needs a GUI application object, which this macro creates.
QTEST_MAIN(TestTutorialWalk)
#include "tst_tutorial_walk.moc"
