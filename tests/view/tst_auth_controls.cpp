/*
 * Checks the sign-in controls one at a time, without the rest of the app. Every test passes a
 * snippet of QML to show(), which wraps it in a host item and opens it in a small window; item()
 * then finds parts by object name and click() presses them. Presses are counted in a property of
 * the host, and the other results are read from the controls' own properties.
 */
#include "support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// The shared controls of the sign-in family, each in a small host item.
class TestAuthControls : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> show(const QByteArray &body) {
        auto view = std::make_unique<QQuickView>();
        // Must be set before the component is compiled, or the import of Qorvane.App in the
        // snippet cannot be resolved.
        view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        // The snippet becomes a child of the host Item, so a handler with parent.clicks++ raises
        // the counter declared here, which starts at 0 for each view.
        const QByteArray qml = "import QtQuick\nimport Qorvane.App\nItem {\n width: 480; height: 320\n"
                               " property int clicks: 0\n" +
                               body + "\n}\n";
        QQmlComponent component(view->engine());
        component.setData(qml, QUrl());
        QObject *root = component.create();
        // A mistake in the snippet ends up here: the QML errors are printed and null is returned,
        // so tests verify the view before touching it.
        if (!root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        view->setContent(QUrl(), &component, root);
        view->resize(480, 320);
        view->show();
        // Clicks and animations need a window that is really on screen; if it is not exposed in
        // time, the caller gets null as well.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

    // Searches the whole tree below the root by objectName and returns null when nothing matches.
    static QQuickItem *item(QQuickView &view, const char *name) {
        return view.rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    static void click(QQuickView &view, QQuickItem *target) {
        // The event is sent to the window, so the point is converted to scene coordinates. For a
        // control 300 wide at the host's left edge, x is 150.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    // The action is enabled from the start, so only the busy flag can be what holds the first
    // click back. Clearing it on the same button must let the next click through, taking the
    // counter from 0 to 1.
    void busyGoogleButtonIgnoresTaps() {
        auto view = show("SocialLoginButtons { objectName: \"google\"; width: 300; busy: true;"
                         " actionEnabled: true; onClicked: parent.clicks++ }");
        QVERIFY(view);
        QQuickItem *button = item(*view, "google");
        QVERIFY(button);
        click(*view, button);
        QCOMPARE(view->rootObject()->property("clicks").toInt(), 0);
        QCOMPARE(item(*view, "googleLabel")->property("text").toString(), QStringLiteral("Conectando..."));

        button->setProperty("busy", false);
        click(*view, button);
        QCOMPARE(view->rootObject()->property("clicks").toInt(), 1);
        QCOMPARE(item(*view, "googleLabel")->property("text").toString(),
                 QStringLiteral("Continuar con Google"));
    }

    // Action and busy flag are independent; only a withdrawn action stops presses.
    void gradientButtonBusyWithActionStillReacts() {
        auto view = show("AuthGradientButton { objectName: \"button\"; width: 300; label: \"Go\"; busy: true;"
                         " onClicked: parent.clicks++ }");
        QVERIFY(view);
        QQuickItem *button = item(*view, "button");
        QVERIFY(item(*view, "busyRing")->isVisible());
        click(*view, button);
        QCOMPARE(view->rootObject()->property("clicks").toInt(), 1);

        // Busy stays true from start to end, so the withdrawn action alone explains why the
        // counter remains at 1.
        button->setProperty("actionEnabled", false);
        click(*view, button);
        QCOMPARE(view->rootObject()->property("clicks").toInt(), 1);
    }

    // Server texts are shown as they came, never interpreted as markup.
    void errorBannerShowsPlainText() {
        // The message mixes tags, a bare ampersand and a quoted link, each of which would look
        // different if it were read as rich text.
        auto view = show("AuthErrorBanner { objectName: \"banner\"; width: 300;"
                         " message: \"<b>Hola</b> & <a href='x'>y</a>\" }");
        QVERIFY(view);
        QQuickItem *text = item(*view, "bannerText");
        QVERIFY(text);
        QCOMPARE(text->property("textFormat").toInt(), 0); // Text.PlainText
        QCOMPARE(text->property("text").toString(), QStringLiteral("<b>Hola</b> & <a href='x'>y</a>"));
    }

    void backgroundAnimatesOnlyWhileVisible() {
        auto view = show("AuthBackground { objectName: \"bg\"; anchors.fill: parent;"
                         " particleCount: 30; particleSeed: 42 }");
        QVERIFY(view);
        QQuickItem *background = item(*view, "bg");
        QTRY_VERIFY(background->property("animating").toBool());
        // Waits for real progress first; otherwise the frozen value could be 0 and the comparison
        // would also pass for an animation that never ran.
        QTRY_VERIFY(background->property("progress").toDouble() > 0);
        background->setVisible(false);
        // Checked without waiting: hiding the item must stop the animation at once, not on some
        // later frame.
        QVERIFY(!background->property("animating").toBool());
        const double frozen = background->property("progress").toDouble();
        QTest::qWait(100);
        QCOMPARE(background->property("progress").toDouble(), frozen);
        background->setVisible(true);
        QTRY_VERIFY(background->property("animating").toBool());
    }

    // Nobody sees a minimised or hidden window, nor a backdrop whose page is not on top: it holds.
    void backgroundStopsWhileNobodySeesIt_data() {
        // The test function runs once per row, and the value of the column picks the way the
        // backdrop goes out of sight.
        QTest::addColumn<QString>("how");
        QTest::newRow("window minimised") << QStringLiteral("minimise");
        QTest::newRow("window hidden") << QStringLiteral("hide");
        QTest::newRow("page not on top") << QStringLiteral("inactive");
    }
    void backgroundStopsWhileNobodySeesIt() {
        QFETCH(QString, how);
        auto view = show("AuthBackground { objectName: \"bg\"; anchors.fill: parent;"
                         " particleCount: 30; particleSeed: 42 }");
        QVERIFY(view);
        QQuickItem *background = item(*view, "bg");
        QTRY_VERIFY(background->property("animating").toBool());
        if (how == QLatin1String("minimise"))
            view->showMinimized();
        else if (how == QLatin1String("hide"))
            view->hide();
        else
            background->setProperty("active", false);
        // Polled, because a change of the window's state may reach the item only after events have
        // been processed.
        QTRY_VERIFY(!background->property("animating").toBool());
        const double frozen = background->property("progress").toDouble();
        // Long enough for many frames, so an animation that only claimed to have stopped would
        // show a different progress.
        QTest::qWait(250);
        QCOMPARE(background->property("progress").toDouble(), frozen);

        // Each case is undone the way it was caused; showNormal() serves both the minimised and
        // the hidden window.
        if (how == QLatin1String("inactive"))
            background->setProperty("active", true);
        else
            view->showNormal();
        QTRY_VERIFY(background->property("animating").toBool());
    }

    void logoImageLoadsFromResources() {
        auto view = show("QorvaneLogoHeader { objectName: \"logo\"; size: 72 }");
        QVERIFY(view);
        QQuickItem *image = item(*view, "logoImage");
        QVERIFY(image);
        // A missing picture does not stop the Image item from being created, so finding it is not
        // enough. The status is polled to allow for a load that ends later.
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
    }
};

QTEST_MAIN(TestAuthControls)
#include "tst_auth_controls.moc"
