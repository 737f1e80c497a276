/*
 * Exercises the shared QML controls one at a time, each in a small page written inline in its
 * test. Before each test `init` builds a fresh scope with a recording haptics, a hand-driven clock
 * and a preference file, and makes it current; `show` then wraps the QML body in a themed page and
 * opens it in a window. Tests send real mouse, key and wheel events to that window and read the
 * outcome from QML properties, the haptics record or the snackbar queue. `cleanup` takes the scope
 * away again, after the test's own window has gone.
 */
#include "core/async/manual_clock.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "shared/providers/theme_mode_notifier.h"
#include "shared/services/snackbar_queue.h"
#include "support/app_view.h"
#include "support/recording_haptics.h"
#include "support/test_support.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The shared controls: tap feedback, card, shimmer skeletons, bottom sheet, snackbar host and
// pull-to-refresh, each in a small page of its own.
class TestKitControls : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppScope> m_scope;
    // Both pointers are borrowed from objects the scope owns, and are valid from `init` until
    // `cleanup` resets it.
    RecordingHaptics *m_haptics = nullptr;
    ManualClock *m_clock = nullptr;

    // Puts `body` inside a Rectangle with the imports it needs. Gives null when the QML does not
    // compile, after printing the error, or when the window is not exposed in time, so callers
    // verify the result before using it.
    std::unique_ptr<QQuickView> show(const QByteArray &body, int width = 420, int height = 700) {
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
        // Makes the page follow the window, which the tests that resize the view depend on.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view->engine());
        component.setData(
            "import QtQuick\nimport Qorvane.App\nRectangle {\n    color: Theme.current.pageBackground\n" +
                body + "\n}\n",
            QUrl());
        QObject *root = component.create();
        if (!root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        view->setContent(QUrl(), &component, root);
        view->resize(width, height);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }
    // Searches the tree of visual items, whereas `object` below follows QObject parents from the
    // root and so also finds things that are not items.
    static QQuickItem *item(QQuickView &view, const char *name) {
        return findItem(view.contentItem(), QString::fromLatin1(name));
    }
    static QObject *object(QQuickView &view, const char *name) {
        return view.rootObject()->findChild<QObject *>(QString::fromLatin1(name));
    }
    // Counts the item itself and then its whole subtree. An item hidden through a parent does not
    // count, because `isVisible` takes the parents into account.
    static int countShown(QQuickItem *item, const QString &name) {
        int count = item->objectName() == name && item->isVisible() ? 1 : 0;
        for (QQuickItem *child : item->childItems())
            count += countShown(child, name);
        return count;
    }
    static QPoint centre(QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Moves in small timed steps, because a single jump would not look like a drag to a handler
    // that watches distance and speed. From y 100 to 450 in 12 steps the pointer goes about 29
    // pixels at a time, and the last move lands exactly on `to`.
    static void drag(QQuickView &view, QPoint from, QPoint to, int steps = 12) {
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(&view, from + (to - from) * i / steps, 16);
        }
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to, 16);
    }
    // Goes through the scope's notifier, so an open page changes its colours live; `init` must
    // have run.
    void setTheme(const char *mode) {
        runTask(m_scope->get<ThemeModeNotifier>().setTheme(QVariant(QString::fromLatin1(mode))));
    }
    static void shot(QQuickView &view, const QString &name) {
        const QString dir = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Lets animations and theme changes come to rest before the picture is taken.
        QTest::qWait(300);
        view.grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void init() {
        m_scope = std::make_unique<AppScope>();
        // The store is backed by a file in the temporary directory, which outlives the single
        // test; that is why `cleanup` deletes the file.
        m_scope->override<PreferenceStore>(
            PreferenceStore::load(m_dir.filePath(QStringLiteral("prefs.json"))));
        m_scope->override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        auto haptics = std::make_unique<RecordingHaptics>();
        // Taken before the move, which leaves `haptics` empty; the clock below is handled the same
        // way.
        m_haptics = haptics.get();
        m_scope->override<Haptics>(std::move(haptics));
        auto clock = std::make_unique<ManualClock>();
        m_clock = clock.get();
        m_scope->override<Clock>(std::move(clock));
        // Done last, when all the overrides are in place, and before `show` creates the first
        // control.
        AppScope::setCurrent(m_scope.get());
    }
    void cleanup() {
        // Cleared before the scope is destroyed, so the current pointer does not dangle in
        // between.
        AppScope::setCurrent(nullptr);
        m_scope.reset();
        // Without this a theme set to light in one test would be loaded by the next, and its dark
        // colours would not match.
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
    }

    void tapScaleSlidOffCancelsAndATapFiresOnce() {
        auto view = show(R"(
    TapScale {
        objectName: "tap"; x: 60; y: 60; width: 240; height: 120
        accessibleName: "Server"
        property int taps: 0
        onTap: taps++
        Rectangle { width: 240; height: 120; color: "transparent" }
    })");
        QVERIFY(view);
        QQuickItem *tap = item(*view, "tap");
        QQuickItem *content = item(*view, "tapScaleContent");
        // Worked out while the item is at rest, at (180, 120): the middle of a 240x120 box placed
        // at (60, 60).
        const QPoint inside = centre(tap);

        QTest::mousePress(view.get(), Qt::LeftButton, {}, inside);
        QTRY_COMPARE(content->scale(), 0.96);
        // Far outside the box, which ends at (300, 180). Leaving it undoes the press at once,
        // before the button is released.
        QTest::mouseMove(view.get(), QPoint(400, 600));
        QTRY_COMPARE(content->scale(), 1.0);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(400, 600));
        // The release outside counts as a cancel, so there is neither a tap nor a haptic.
        QCOMPARE(tap->property("taps").toInt(), 0);
        QVERIFY(m_haptics->played.isEmpty());

        // Transparent parts of the content catch the tap as well.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, inside);
        QCOMPARE(tap->property("taps").toInt(), 1);
        QCOMPARE(m_haptics->played, QList<Haptics::Kind>{Haptics::Light});
        QTRY_COMPARE(content->scale(), 1.0);

        // The keyboard reaches the same `onTap` handler, so the count goes from 1 to 2.
        tap->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(tap->property("taps").toInt(), 2);
    }

    void glassCardGradientReplacesTheFill() {
        auto view = show(R"(
    Column {
        GlassCard { objectName: "plain"; Item { width: 100; height: 40 } }
        GlassCard {
            objectName: "gradient"
            gradient: Gradient { GradientStop { position: 0; color: "royalblue" } GradientStop { position: 1; color: "navy" } }
            Item { width: 100; height: 40 }
        }
    })");
        QVERIFY(view);
        // Looks up the card's inner rectangle anew on each call, through the `box` property the
        // card exposes.
        auto box = [&](const char *name) { return item(*view, name)->property("box").value<QQuickItem *>(); };
        QCOMPARE(box("plain")->property("color").value<QColor>().rgba(), 0xFF242436u);
        // With a gradient the plain colour becomes fully transparent, so it does not lie under the
        // gradient.
        QCOMPARE(box("gradient")->property("color").value<QColor>().alpha(), 0);
        // The property arrives as a script value, and holding an object is what shows that a
        // gradient is set.
        QVERIFY(box("gradient")->property("gradient").value<QJSValue>().isQObject());
        QVERIFY(!box("plain")->property("gradient").value<QJSValue>().isQObject());
        // The content's 40 plus padding of 16 above and below, 72 in all.
        QCOMPARE(item(*view, "plain")->height(), 40.0 + 2 * 16);
        setTheme("light");
        // The card is not created again; its colours have to follow the theme while it is on
        // screen.
        QTRY_COMPARE(box("plain")->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
        QCOMPARE(
            box("plain")->property("border").value<QObject *>()->property("color").value<QColor>().rgba(),
            0xFFE5E7EBu);
    }

    void unboundedShimmerFillsItsParentAndSweepsOnlyWhileSeen() {
        auto view = show(R"(
    Item {
        objectName: "holder"; width: 333; height: 100
        ShimmerPlaceholder { objectName: "free"; height: 14 }
    }
    ShimmerPlaceholder { objectName: "fixed"; y: 200; width: 120; height: 14 })");
        QVERIFY(view);
        QQuickItem *free = item(*view, "free");
        // No width was given, so the placeholder takes the 333 of its parent. The one with a set
        // width keeps its 120.
        QCOMPARE(free->width(), 333.0);
        QCOMPARE(item(*view, "fixed")->width(), 120.0);
        QTRY_VERIFY(free->property("sweeping").toBool());

        // Hides the parent, not the placeholder itself. Just the one inside stops, which shows
        // that the other runs on its own.
        item(*view, "holder")->setVisible(false);
        QTRY_VERIFY(!free->property("sweeping").toBool());
        QVERIFY(item(*view, "fixed")->property("sweeping").toBool());
        // The second placeholder is still marked visible in its page; it has to notice that the
        // window is no longer seen.
        view->showMinimized();
        QTRY_VERIFY(!item(*view, "fixed")->property("sweeping").toBool());
    }

    void shimmerServerListDrawsSixRowsThatFit() {
        auto view = show(R"(
    ShimmerServerList { objectName: "list"; anchors.fill: parent })",
                         420, 760);
        QVERIFY(view);
        // Rows that do not fit may be hidden or missing altogether; neither is counted.
        QCOMPARE(countShown(view->rootObject(), QStringLiteral("shimmerServerRow")), 6);
        shot(*view, QStringLiteral("shimmer-server-list-dark"));
        setTheme("light");
        shot(*view, QStringLiteral("shimmer-server-list-light"));

        view->resize(420, 300);
        // At 300 pixels high just two rows fit. The new size arrives through the event loop, hence
        // the retry.
        QTRY_COMPARE(countShown(view->rootObject(), QStringLiteral("shimmerServerRow")), 2);
    }

    void shimmerAccountScreenShows() {
        auto view = show(R"(
    ShimmerAccountScreen { anchors.fill: parent })",
                         420, 900);
        QVERIFY(view);
        QCOMPARE(item(*view, "shimmerPlanCard")->height(), 120.0);
        shot(*view, QStringLiteral("shimmer-account-dark"));
        setTheme("light");
        shot(*view, QStringLiteral("shimmer-account-light"));
    }

    void sheetClosesFourWaysAndGivesFocusBack_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << QStringLiteral("escape");
        QTest::newRow("back key") << QStringLiteral("back");
        QTest::newRow("alt+left") << QStringLiteral("altleft");
        QTest::newRow("tap outside") << QStringLiteral("outside");
        QTest::newRow("drag down") << QStringLiteral("drag");
    }
    // Each row of the table opens the sheet in the same way and closes it in a different one; the
    // focus check at the end is the same for all.
    void sheetClosesFourWaysAndGivesFocusBack() {
        QFETCH(QString, how);
        auto view = show(R"(
    QorButton { objectName: "opener"; text: "Open"; onClicked: sheet.open() }
    BottomSheet {
        id: sheet
        objectName: "sheet"
        title: "Servers"
        Column {
            width: parent.width
            Repeater {
                model: 20
                QorButton { objectName: "row" + index; text: "Server " + index }
            }
        }
    })");
        QVERIFY(view);
        QObject *sheet = object(*view, "sheet");
        QQuickItem *opener = item(*view, "opener");
        // The sheet is opened by keyboard from a focused button, so there is a place for the focus
        // to go back to.
        opener->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QVERIFY(!opener->hasActiveFocus());
        // Tall content is held to 70 % of the window and scrolls inside the sheet.
        QVERIFY(sheet->property("height").toReal() <= 0.7 * 700 + 0.5);
        // Being interactive shows that the twenty rows overflow the cap, which is 490 in this 700
        // pixel window.
        QVERIFY(item(*view, "bottomSheetFlickable")->property("interactive").toBool());
        // The keyboard moves through the sheet's rows.
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(item(*view, "row0")->hasActiveFocus());

        if (how == u"escape") {
            QTest::keyClick(view.get(), Qt::Key_Escape);
        } else if (how == u"back") {
            QTest::keyClick(view.get(), Qt::Key_Back);
        } else if (how == u"altleft") {
            QTest::keyClick(view.get(), Qt::Key_Left, Qt::AltModifier);
        } else if (how == u"outside") {
            // At most 490 high and resting at the bottom, the sheet starts no higher than y 210,
            // so a click at y 40 falls outside it.
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(200, 40));
        } else {
            QQuickItem *handle = item(*view, "bottomSheetHandle");
            // Pressed just below the middle of the handle, then pulled 300 pixels down to dismiss
            // the sheet.
            const QPoint from = centre(handle) + QPoint(0, 4);
            drag(*view, from, from + QPoint(0, 300));
        }
        QTRY_VERIFY(!sheet->property("visible").toBool());
        // The wait covers the closing animation; the button that opened the sheet must hold the
        // focus again.
        QTRY_VERIFY(opener->hasActiveFocus());
    }

    void nonDismissibleSheetStaysUntilClosed() {
        auto view = show(R"(
    BottomSheet {
        objectName: "sheet"
        dismissible: false
        Item { width: parent.width; height: 200 }
    })");
        QVERIFY(view);
        QObject *sheet = object(*view, "sheet");
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        // The content's 200 plus 28 that the sheet adds when it has no title.
        QCOMPARE(sheet->property("height").toReal(), 200.0 + 28);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTest::keyClick(view.get(), Qt::Key_Back);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(200, 40));
        // All three attempts get time to take effect before the sheet is checked to be still open.
        QTest::qWait(50);
        QVERIFY(sheet->property("opened").toBool());
        // `dismissible` stops the person's ways out, not a close from code.
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // Without a screenshot directory no picture is saved, but the test still checks that a sheet
    // with this content opens.
    void sheetScreenshots() {
        auto view = show(R"(
    Column {
        x: 16; y: 16; width: parent.width - 32; spacing: 12
        Repeater { model: 4; GlassCard { width: parent.width; Text { text: "Card " + index; color: Theme.textPrimary } } }
    }
    BottomSheet {
        objectName: "sheet"
        title: "Tema"
        Column {
            width: parent.width
            padding: 20
            spacing: 8
            Text { text: "Elegir tema"; font.pixelSize: 18; font.weight: Font.DemiBold; color: Theme.textPrimary }
            Repeater {
                model: ["Claro", "Oscuro", "AMOLED", "Sistema"]
                QorListRow { width: parent.width - 40; text: modelData; subtitle: "Descripción"; iconName: "palette"; selected: index === 1 }
            }
        }
    })");
        QVERIFY(view);
        QObject *sheet = object(*view, "sheet");
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        shot(*view, QStringLiteral("bottom-sheet-dark"));
        setTheme("light");
        shot(*view, QStringLiteral("bottom-sheet-light"));
    }

    void snackbarHostShowsThreeMessagesInOrderNeverTwoAtOnce() {
        auto view = show(R"(
    SnackbarHost { objectName: "host"; anchors.fill: parent })");
        QVERIFY(view);
        QQuickItem *bar = item(*view, "snackbar");
        QQuickItem *text = item(*view, "snackbarText");
        // What is on screen after each step: the one bar's text, or "" when it is hidden.
        QStringList seen;
        // Notes the bar only when its text differs from the last entry, so calling it twice in the
        // same state adds nothing. A hidden bar is noted as empty.
        auto record = [&] {
            const QString now = bar->isVisible() ? text->property("text").toString() : QString();
            if (seen.isEmpty() || seen.last() != now)
                seen.append(now);
        };

        SnackbarQueue &queue = m_scope->get<SnackbarQueue>();
        int undo = 0;
        // All three are queued at once, so the later two have to wait. The second sets no duration
        // of its own and is ended by its action instead.
        queue.show(Snackbar(QStringLiteral("one")).lasting(2000ms));
        queue.show(Snackbar(QStringLiteral("two")).withAction(QStringLiteral("Undo"), [&] { ++undo; }));
        queue.show(Snackbar(QStringLiteral("three")).lasting(1000ms));
        record();
        // There is a single bar that is reused, which is what rules out two messages side by side.
        QCOMPARE(view->contentItem()->findChildren<QQuickItem *>(QStringLiteral("snackbar")).size(), 1);
        QVERIFY(bar->isVisible());
        QCOMPARE(text->property("text").toString(), QStringLiteral("one"));

        // The first message runs out at 2000 ms and the bar hides. The next one follows after a
        // gap of 250 ms, so the recorded text goes from "one" to empty to "two".
        m_clock->advance(2000ms);
        record();
        m_clock->advance(250ms);
        record();
        QCOMPARE(text->property("text").toString(), QStringLiteral("two"));
        shot(*view, QStringLiteral("snackbar-dark"));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(item(*view, "snackbarAction")));
        // Tapping the action runs its callback once and also ends the message, long before the
        // clock would.
        QCOMPARE(undo, 1);
        // A pointer resting on the bar holds the message; move it away.
        QTest::mouseMove(view.get(), QPoint(10, 10));
        record();
        m_clock->advance(250ms);
        record();
        QCOMPARE(text->property("text").toString(), QStringLiteral("three"));
        m_clock->advance(1000ms);
        record();
        // The empty entries between the texts show that the bar was hidden each time before the
        // next message came.
        QCOMPARE(seen, (QStringList{"one", "", "two", "", "three", ""}));
    }

    void pullToRefreshFiresOncePerPull() {
        auto view = show(R"(
    ListView {
        id: list
        objectName: "list"
        anchors.fill: parent
        model: 40
        delegate: Rectangle { width: ListView.view.width; height: 48; color: index % 2 ? Theme.card : Theme.surface }
    }
    PullToRefresh {
        objectName: "pull"
        flickable: list
        property int count: 0
        onRefresh: count++
    })");
        QVERIFY(view);
        QObject *pull = object(*view, "pull");
        // Reads the counter from the page each time, as `onRefresh` changes it there.
        auto count = [&] { return pull->property("count").toInt(); };

        // Too short a pull does nothing.
        drag(*view, QPoint(200, 100), QPoint(200, 140));
        QTest::qWait(50);
        QCOMPARE(count(), 0);

        drag(*view, QPoint(200, 100), QPoint(200, 450));
        QTRY_COMPARE(count(), 1);
        // The wait and the second comparison catch a refresh that fires again after the first.
        QTest::qWait(100);
        QCOMPARE(count(), 1);
        QCOMPARE(m_haptics->played, QList<Haptics::Kind>{Haptics::Medium});

        // While refreshing, a pull does nothing.
        pull->setProperty("refreshing", true);
        drag(*view, QPoint(200, 100), QPoint(200, 450));
        QTest::qWait(100);
        QCOMPARE(count(), 1);
        pull->setProperty("refreshing", false);

        // The keyboard's way.
        QTest::keyClick(view.get(), Qt::Key_F5);
        QCOMPARE(count(), 2);

        // A touchpad pull at the top: pixel steps, then a pause.
        auto wheel = [&](QPoint pixels, QPoint angle) {
            QWheelEvent event(QPointF(200, 300), view->mapToGlobal(QPointF(200, 300)), pixels, angle,
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.get(), &event);
        };
        for (int i = 0; i < 6; ++i)
            wheel(QPoint(0, 20), QPoint(0, 20));
        // Six steps of 20 make a pull of 120 pixels, and together they count as one refresh.
        QTRY_COMPARE(count(), 3);
        // A mouse wheel at the top only scrolls.
        for (int i = 0; i < 6; ++i)
            wheel(QPoint(), QPoint(0, 120));
        // Long enough for a refresh that comes after the pause in scrolling to show up, if there
        // were one.
        QTest::qWait(400);
        QCOMPARE(count(), 3);
    }

    void refreshButtonIsReachedByTabAndIgnoresPressesWhileRefreshing() {
        auto view = show(R"(
    Row {
        QorButton { objectName: "before"; text: "x"; width: 100 }
        RefreshButton { objectName: "refresh"; property int count: 0; onRefresh: count++ }
    })");
        QVERIFY(view);
        // Starting from the neighbour shows that the button is in the Tab order, and not just able
        // to take focus when told to.
        item(*view, "before")->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QQuickItem *button = item(*view, "refresh");
        QTRY_VERIFY(button->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(button->property("count").toInt(), 1);
        // Set by hand, since nothing in this page reacts to `refresh` by changing it. The button
        // keeps the focus, so the next Space does reach it and is ignored.
        button->setProperty("refreshing", true);
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(button->property("count").toInt(), 1);
    }
};

QTEST_MAIN(TestKitControls)
#include "tst_kit_controls.moc"
