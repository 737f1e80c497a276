/*
 * Builds small QML snippets in a real window and checks how SettingsTile and SettingsSection react
 * to clicks, keys and property changes. A test passes its snippet to show(), which wraps it in a
 * host item whose taps and switched properties record what the snippet's handlers did. The test
 * then finds parts by object name, sends input through the window and compares the host's records
 * with the parts' own properties. Every test builds a fresh view, so no state passes from one to
 * the next.
 */
#include "support/app_view.h"
#include "support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// The settings rows and sections, each in a small host item.
class TestSettingsControls : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> show(const QByteArray &body) {
        auto view = std::make_unique<QQuickView>();
        // The import path must be set before setData() below, because that is where "import
        // Qorvane.App" gets resolved.
        view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        // The body's items become direct children of this host, which is why their handlers can
        // write parent.taps and parent.switched.
        const QByteArray qml = "import QtQuick\nimport Qorvane.App\nItem {\n width: 360; height: 480\n"
                               " property int taps: 0\n property var switched: []\n" +
                               body + "\n}\n";
        QQmlComponent component(view->engine());
        component.setData(qml, QUrl());
        QObject *root = component.create();
        // A snippet with a typo or an unknown property gives no root object. Printing the
        // component's errors tells the reader which, as the caller's QVERIFY would only report a
        // null view.
        if (!root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        view->setContent(QUrl(), &component, root);
        view->resize(360, 480);
        view->show();
        // Clicks and keys sent before the window is exposed can get lost, so a window that does
        // not appear in time counts as a failure.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }
    static void click(QQuickView &view, QQuickItem *target) {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void toggleWithoutAValueShowsOffAndShowsTheOwnersAnswer() {
        // The switchAction only records the new value and does not write switchValue, so the test
        // can tell a request to switch from the switch moving by itself.
        auto view = show("SettingsTile { objectName: \"row\"; width: parent.width; title: \"Kill\";"
                         " type: SettingsTile.Toggle; switchAction: (v) => parent.switched = "
                         "parent.switched.concat([v]) }");
        QVERIFY(view);
        QQuickItem *row = findItem(view->rootObject(), QStringLiteral("row"));
        QQuickItem *toggle = findItem(row, QStringLiteral("tileSwitch"));
        QVERIFY(toggle && toggle->isVisible());
        QCOMPARE(toggle->property("checked").toBool(), false);
        click(*view, toggle);
        // Comparing the whole list also catches a handler that runs twice, which would give two
        // entries here.
        QCOMPARE(view->rootObject()->property("switched").toList(), QVariantList{true});
        // Nobody changed the value: the switch stays where the owner has it.
        QCOMPARE(toggle->property("checked").toBool(), false);
        // The owner's write is what moves the switch.
        row->setProperty("switchValue", true);
        QCOMPARE(toggle->property("checked").toBool(), true);
        QVERIFY(!findItem(row, QStringLiteral("tileChevron"))->isVisible());
    }

    void plainRowWithoutActionIgnoresTapsAndKeys() {
        // The plain row has no action of its own. The second row sits at y 100, clear of the
        // first, so a click on one cannot land on the other.
        auto view = show("SettingsTile { objectName: \"plain\"; width: parent.width; title: \"Version\";"
                         " type: SettingsTile.Plain }\n"
                         "SettingsTile { objectName: \"nav\"; y: 100; width: parent.width; title: \"DNS\";"
                         " tapAction: () => parent.taps++ }");
        QVERIFY(view);
        QQuickItem *plain = findItem(view->rootObject(), QStringLiteral("plain"));
        QQuickItem *nav = findItem(view->rootObject(), QStringLiteral("nav"));
        QVERIFY(!findItem(plain, QStringLiteral("tileChevron"))->isVisible());
        QVERIFY(!findItem(plain, QStringLiteral("tileSwitch"))->isVisible());
        click(*view, findItem(plain, QStringLiteral("tileCard")));
        QCOMPARE(view->rootObject()->property("taps").toInt(), 0);
        // A row that does nothing stays out of the Tab chain, so the keyboard does not stop on it.
        QVERIFY(!findItem(plain, QStringLiteral("tileCard"))->property("activeFocusOnTab").toBool());

        QVERIFY(findItem(nav, QStringLiteral("tileChevron"))->isVisible());
        click(*view, findItem(nav, QStringLiteral("tileCard")));
        QCOMPARE(view->rootObject()->property("taps").toInt(), 1);
        // Tab reaches the row and Enter runs it.
        QQuickItem *card = findItem(nav, QStringLiteral("tileCard"));
        // The mouse click above already brought taps to 1, so Return has to make it 2.
        card->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QCOMPARE(view->rootObject()->property("taps").toInt(), 2);
    }

    void sectionTitleInCapitalsAndLongTextsCut() {
        auto view =
            show("SettingsSection { objectName: \"section\"; width: parent.width; title: \"Privacidad\";"
                 " iconName: \"shield\"\n"
                 "  SettingsTile { objectName: \"long\"; title: \"A title far too long to fit on one row of"
                 " this narrow settings list\"; badge: \"REC\"; subtitle: \"line one of a subtitle that goes"
                 " on and on and on, line two of it, and a third line that must never show up at all here\" }"
                 " }");
        QVERIFY(view);
        QQuickItem *section = findItem(view->rootObject(), QStringLiteral("section"));
        // The text property itself must hold capitals, so a capitalising font setting on the label
        // would not be enough.
        QCOMPARE(findItem(section, QStringLiteral("sectionTitle"))->property("text").toString(),
                 QStringLiteral("PRIVACIDAD"));
        QQuickItem *row = findItem(section, QStringLiteral("long"));
        QQuickItem *title = findItem(row, QStringLiteral("tileTitle"));
        QVERIFY(title->property("truncated").toBool());
        QCOMPARE(title->property("lineCount").toInt(), 1);
        QQuickItem *subtitle = findItem(row, QStringLiteral("tileSubtitle"));
        // The line limit alone would also pass for a short text. Together with truncated it proves
        // that the text was too long and was cut.
        QVERIFY(subtitle->property("lineCount").toInt() <= 2);
        QVERIFY(subtitle->property("truncated").toBool());
        QVERIFY(findItem(row, QStringLiteral("tileBadge"))->isVisible());
        // The badge stays inside the card beside the cut title.
        QQuickItem *badge = findItem(row, QStringLiteral("tileBadge"));
        QQuickItem *card = findItem(row, QStringLiteral("tileCard"));
        // Maps the badge's right edge into the card's coordinates. A badge 40 wide at x 300 would
        // end at 340, which must not exceed the card's width.
        QVERIFY(badge->mapToItem(card, QPointF(badge->width(), 0)).x() <= card->width());
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output is included below it to supply the
// class's meta-object.
QTEST_MAIN(TestSettingsControls)
#include "tst_settings_controls.moc"
