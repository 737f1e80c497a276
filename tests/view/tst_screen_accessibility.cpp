// Every routed screen, as a screen reader and a keyboard user meet it: each control a person can
// act on carries a name, and pages under the top page are out of reach.
#include "core/l10n/app_strings.h"
#include "frame/router/route_table.h"
#include "frame/router/router.h"
#include "support/scripted_app.h"

#include <QAccessible>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

namespace {

const QList<QAccessible::Role> kActionRoles = {
    QAccessible::Button,       QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::PageTab,
    QAccessible::EditableText, QAccessible::Link,     QAccessible::ComboBox,    QAccessible::SpinBox,
    QAccessible::Slider,       QAccessible::MenuItem, QAccessible::ListItem,    QAccessible::ButtonMenu,
};

bool inheritsAny(const QObject *o, std::initializer_list<const char *> classes) {
    for (const char *name : classes)
        if (o->inherits(name))
            return true;
    return false;
}

QString describe(QQuickItem *item) {
    QStringList path;
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        const QString name = at->objectName();
        path.prepend(name.isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : name);
        if (!name.isEmpty() && path.size() > 2)
            break;
    }
    return path.join(QLatin1Char('/'));
}

// Items a person can act on that the accessibility bus shows without a name.
void unnamedControls(QQuickItem *item, QStringList &found, int &checked) {
    if (!item || !item->isVisible() || !item->isEnabled())
        return;
    const bool acts = inheritsAny(item, {"QQuickAbstractButton", "QQuickTextInput", "QQuickTextEdit"}) ||
                      item->activeFocusOnTab();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    const bool declares = iface && kActionRoles.contains(iface->role());
    if (acts || declares)
        ++checked;
    if ((acts || declares) && iface && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        // A field's inner editor is named by the control around it.
        QQuickItem *parent = item->parentItem();
        QAccessibleInterface *outer = parent ? QAccessible::queryAccessibleInterface(parent) : nullptr;
        const bool namedByParent = inheritsAny(item, {"QQuickTextInput", "QQuickTextEdit"}) && outer &&
                                   !outer->text(QAccessible::Name).trimmed().isEmpty();
        if (!namedByParent)
            found << describe(item);
    }
    for (QQuickItem *child : item->childItems())
        unnamedControls(child, found, checked);
}

// The names the accessibility bus reaches from `iface` down, for items inside `under`.
void exposedNames(QAccessibleInterface *iface, QQuickItem *under, QStringList &names, int depth = 0) {
    if (!iface || depth > 64)
        return;
    auto *item = qobject_cast<QQuickItem *>(iface->object());
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (at == under) {
            const QString name = iface->text(QAccessible::Name);
            if (!name.trimmed().isEmpty())
                names << name;
            break;
        }
    }
    for (int i = 0; i < iface->childCount(); ++i)
        exposedNames(iface->child(i), under, names, depth + 1);
}

} // namespace

class TestScreenAccessibility : public QObject {
    Q_OBJECT
private:
    using Fixture = ScriptedApp;

    static QStringList unnamed(const ScriptedApp &f, int &checked) {
        QStringList found;
        unnamedControls(f.view->contentItem(), found, checked);
        return found;
    }

    // Every location of the route table, with a sample value for a path parameter.
    static QStringList locations(bool publicOnes) {
        QStringList out;
        for (const RouteEntry &entry : RouteTable::entries()) {
            if (entry.pattern == QLatin1String("/"))
                continue; // the splash only passes through
            QString path = entry.pattern;
            path.replace(QRegularExpression(QStringLiteral(":[^/]+")), QStringLiteral("1"));
            if (RouteTable::publicPaths().contains(entry.pattern) == publicOnes)
                out << path;
        }
        return out;
    }

private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void everyControlOnEverySignedOutScreenHasAName() {
        Fixture f;
        QVERIFY(f.start(1100, 720, SignInPhase::SignedOut));
        QStringList failures;
        for (const QString &location : locations(true)) {
            QVERIFY2(f.open(location), qPrintable(location));
            int checked = 0;
            for (const QString &item : unnamed(f, checked))
                failures << location + QStringLiteral(": ") + item;
            QVERIFY2(checked > 0, qPrintable(location)); // every sign-in screen has controls
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    void everyControlOnEverySignedInScreenHasAName_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide, sidebar") << QSize(1100, 720);
        QTest::newRow("narrow, bottom bar") << QSize(600, 800);
    }
    void everyControlOnEverySignedInScreenHasAName() {
        QFETCH(QSize, size);
        Fixture f;
        QVERIFY(f.start(size.width(), size.height(), SignInPhase::SignedIn));
        QStringList failures;
        QStringList where = locations(false);
        // The battery step passes on by itself right after its first frame, and the auto-connect
        // step shows controls only once an attempt has failed (tst_onboarding_screens checks both).
        where.removeAll(QStringLiteral("/onboarding/battery-permission"));
        where.removeAll(QStringLiteral("/onboarding/auto-connect"));
        where << QStringLiteral("/no/such/page");
        for (const QString &location : where) {
            QVERIFY2(f.open(location), qPrintable(location));
            int checked = 0;
            for (const QString &item : unnamed(f, checked))
                failures << location + QStringLiteral(": ") + item;
            QVERIFY2(checked > 0, qPrintable(location)); // at least the navigation or the start button
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // The covered welcome page stays alive underneath but can neither be seen nor pressed.
    void pageUnderTheTopPageIsOutOfReach() {
        Fixture f;
        QVERIFY(f.start(1100, 720, SignInPhase::SignedOut));
        QVERIFY(f.open(QStringLiteral("/welcome")));
        QQuickItem *getStarted = f.find(QStringLiteral("getStartedButton"));
        QVERIFY(getStarted);
        f.router().push(QStringLiteral("/login"));
        QTRY_VERIFY(!getStarted->isVisible());
        QVERIFY(!getStarted->isEnabled());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(getStarted);
        QVERIFY(iface);
        QVERIFY(iface->state().invisible);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(50);
        QCOMPARE(f.router().depth(), 2);
        QCOMPARE(f.router().location(), QStringLiteral("/login"));
    }

    // A password field keeps its label as its name while its text is hidden, and its eye button is
    // the next stop of Tab.
    void passwordFieldIsNamedHiddenOrShownAndItsEyeIsReachedByTab() {
        Fixture f;
        QVERIFY(f.start(1100, 720, SignInPhase::SignedOut));
        QVERIFY(f.open(QStringLiteral("/login")));
        QQuickItem *field = f.find(QStringLiteral("loginPasswordField"));
        QVERIFY(field);
        QQuickItem *input = findItem(field, QStringLiteral("input"));
        QQuickItem *eye = f.find(QStringLiteral("loginPasswordToggle"));
        QVERIFY(input && eye);
        const QString label = field->property("label").toString();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(input);
        QCOMPARE(iface->text(QAccessible::Name), label);
        QVERIFY(iface->state().passwordEdit);

        input->forceActiveFocus();
        QTest::keyClick(f.view.get(), Qt::Key_Tab);
        QTRY_VERIFY(eye->hasActiveFocus());
        QTest::keyClick(f.view.get(), Qt::Key_Space);
        QTRY_VERIFY(!field->property("obscure").toBool());
        QCOMPARE(iface->text(QAccessible::Name), label);
        QVERIFY(!iface->state().passwordEdit);
        QTest::keyClick(f.view.get(), Qt::Key_Space);
        QTRY_VERIFY(field->property("obscure").toBool());
        QCOMPARE(iface->text(QAccessible::Name), label);
        QVERIFY(iface->state().passwordEdit);
    }

    // The shell's page area is no empty pane: the page's texts are reached through it.
    void shellPageContentIsExposed() {
        Fixture f;
        QVERIFY(f.start(1100, 720, SignInPhase::SignedIn));
        for (const char *path : {"/servers", "/settings"}) {
            QVERIFY(f.open(QString::fromLatin1(path)));
            QQuickItem *page = f.find(QStringLiteral("routePage:") + QString::fromLatin1(path));
            QVERIFY(page);
            QStringList names;
            exposedNames(QAccessible::queryAccessibleInterface(f.view.get()), page, names);
            QVERIFY2(!names.isEmpty(), path);
        }
    }

    // The sidebar entry and the tab of the current page say so.
    void currentSidebarEntryAndTabReportChecked_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("sidebar") << QSize(1100, 720) << QStringLiteral("sidebarTile:");
        QTest::newRow("bottom bar") << QSize(600, 800) << QStringLiteral("bottomTab:");
    }
    void currentSidebarEntryAndTabReportChecked() {
        QFETCH(QSize, size);
        QFETCH(QString, prefix);
        Fixture f;
        QVERIFY(f.start(size.width(), size.height(), SignInPhase::SignedIn));
        QVERIFY(f.open(QStringLiteral("/servers")));
        auto checked = [&](const char *path) {
            QQuickItem *item = f.find(prefix + QString::fromLatin1(path));
            QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
            return iface && iface->state().checkable && iface->state().checked;
        };
        QVERIFY(checked("/servers"));
        QVERIFY(!checked("/home"));
        QVERIFY(f.open(QStringLiteral("/account")));
        QVERIFY(checked("/account"));
        QVERIFY(!checked("/servers"));
    }
};

QTEST_MAIN(TestScreenAccessibility)
#include "tst_screen_accessibility.moc"
