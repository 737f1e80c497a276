/*
 * Loads one inline QML page of styled controls into a QQuickView, reads the colours back from the
 * live items and compares them with exact ARGB values, before any theme is set and again after a
 * switch to light. init() builds an AppScope with its own preference file and makes it the current
 * one, and cleanup() withdraws it. The view is a local of the test body, so it is gone before
 * cleanup() destroys the scope the page ran against.
 */
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "shared/providers/theme_mode_notifier.h"
#include "support/test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

// The theme's styled controls take their colours from the current theme.
class TestThemeControls : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, not one test, which is why cleanup() has to delete the
    // preference file inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<AppScope> m_scope;

    // Returns null when the QML does not compile or the window is not exposed in time, so the
    // caller must check the result before using it.
    std::unique_ptr<QQuickView> show() {
        auto view = std::make_unique<QQuickView>();
        // Has to come before setData(), which resolves the Qorvane.App import.
        view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view->engine());
        component.setData(R"(
import QtQuick
import Qorvane.App
Rectangle {
    width: 400; height: 900
    color: Theme.current.pageBackground
    Column {
    width: 400; spacing: 8
    QorButton { objectName: "raised"; text: "Go" }
    QorButton { objectName: "disabled"; text: "Go"; enabled: false }
    QorButton { objectName: "outlined"; kind: "outlined"; text: "Go" }
    QorSwitch { objectName: "switchOn"; checked: true }
    QorSwitch { objectName: "switchOff" }
    QorChip { objectName: "chip"; text: "Fast"; checked: true }
    QorTextField { objectName: "field"; label: "E-mail"; errorText: "Invalid" }
    QorCheckBox { objectName: "check"; text: "Agree"; checked: true }
    QorProgressBar { objectName: "progress"; value: 0.5 }
    QorListRow { objectName: "row"; text: "Protocol"; subtitle: "Auto"; iconName: "tune"; selected: true }
    QorTabBar { QorTabButton { text: "A" } QorTabButton { text: "B" } }
    }
}
)",
                          QUrl());
        QObject *root = component.create();
        if (!root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        view->setContent(QUrl(), &component, root);
        view->resize(400, 900);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }
    // Finds the control by objectName and goes through its background item to that item's color.
    // The name must belong to a control on the page whose background has such a property.
    static QColor background(QQuickView &view, const char *name) {
        QObject *control = view.rootObject()->findChild<QObject *>(QString::fromLatin1(name));
        return control->property("background").value<QObject *>()->property("color").value<QColor>();
    }

    static void shot(QQuickView &view, const char *name) {
        const QString dir = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Gives running transitions time to finish before the grab. The early return above spares
        // ordinary runs this delay.
        QTest::qWait(400);
        view.grabWindow().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

private slots:
    void init() {
        m_scope = std::make_unique<AppScope>();
        m_scope->override<PreferenceStore>(
            PreferenceStore::load(m_dir.filePath(QStringLiteral("prefs.json"))));
        m_scope->override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        // The scope is published after both overrides are in place. Only a raw pointer is handed
        // over; m_scope stays the owner.
        AppScope::setCurrent(m_scope.get());
    }
    void cleanup() {
        // The pointer is withdrawn before the scope is destroyed, so the current scope never
        // dangles.
        AppScope::setCurrent(nullptr);
        m_scope.reset();
        // Without this the theme stored by one test would still be on disk for the next init() to
        // load.
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
    }

    void controlsFollowTheTheme() {
        auto view = show();
        QVERIFY(view);
        QCOMPARE(background(*view, "raised").rgba(), 0xFF3B82F6u);
        shot(*view, "controls-dark");
        QTRY_COMPARE(background(*view, "disabled").rgba(), 0xFF454560u);
        // The chip's fill is translucent: an alpha of 0.18 is 45.9 of 255, stored as 46, so the
        // expected value is 0x2E3B82F6. rgba() is compared because rgb() would drop the alpha.
        QCOMPARE(background(*view, "chip").rgba(),
                 QColor::fromRgbF(0x3B / 255.0, 0x82 / 255.0, 0xF6 / 255.0, 0.18).rgba());
        QQuickItem *raised = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("raised"));
        // The page gives the button no width, so 400 shows that it takes the width of the Column.
        QCOMPARE(raised->width(), 400.0);
        QVERIFY(raised->height() >= 52);
        QObject *on = view->rootObject()->findChild<QObject *>(QStringLiteral("switchOn"));
        QCOMPARE(on->property("indicator").value<QObject *>()->property("color").value<QColor>().rgba(),
                 0xFF3B82F6u);

        // The view is kept across the switch, so the checks below prove that existing controls
        // recolour without being created again.
        runTask(m_scope->get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("light"))));
        QTRY_COMPARE(background(*view, "disabled").rgba(), 0xFFE0E0EBu);
        QObject *off = view->rootObject()->findChild<QObject *>(QStringLiteral("switchOff"));
        QTRY_COMPARE(off->property("indicator").value<QObject *>()->property("color").value<QColor>().rgba(),
                     0xFFE0E0EBu);
        shot(*view, "controls-light");
    }
};

QTEST_MAIN(TestThemeControls)
#include "tst_theme_controls.moc"
