// The support screens inside the real App, signed in as the stand-in's demo account: the tab with
// its questions and tickets (empty and failed states too), the new-ticket form's checks, failure
// and success, a ticket's thread with its replies (a closed one, an empty one, one whose id is
// "new"), the keyboard path through each screen, and the list emptied when the person signs out.

#include "core/l10n/app_strings.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/support/providers/support_notifier.h"
#include "shared/providers/locale_notifier.h"
#include "support/signed_in_app.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Loading the list and creating a ticket both go to this path, so scripted answers and request
// counts for it have to tell GET from POST.
const QString kList = QStringLiteral("/api/dashboard/support");

BackendSim::Failure answer(int status, const QByteArray &body, const QByteArray &method = {}) {
    BackendSim::Failure f = BackendSim::Failure::withStatus(status);
    f.body = body;
    f.method = method;
    return f;
}

// An open ticket whose thread is long enough to scroll.
QByteArray longThread(int messages) {
    QJsonArray list;
    // Authors alternate and numbering starts at 1: i = 0 gives "Mensaje número 1" from the
    // customer, i = 1 gives "Mensaje número 2" from an admin.
    for (int i = 0; i < messages; ++i)
        list.append(QJsonObject{{"content", QStringLiteral("Mensaje número %1 del hilo.").arg(i + 1)},
                                {"isAdmin", i % 2 == 1},
                                {"createdAt", "2025-03-05T09:07:00"}});
    // The ticket sits under a "ticket" key here, while the "empty" thread in
    // oddTicketsOpenTheirThreads is sent as a bare object; the tests expect the app to read both
    // shapes. The id has to match the path this body is scripted for.
    return QJsonDocument(QJsonObject{{"ticket", QJsonObject{{"id", "tk-1001"},
                                                            {"subject", "Hilo largo"},
                                                            {"status", "OPEN"},
                                                            {"createdAt", "2025-03-05T09:07:00"},
                                                            {"messages", list}}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// Each test builds its own Fixture, calls start() before anything else, then drives the window by
// item name and checks what shows, what was posted and what the notifier holds. Replies and page
// changes arrive through the event loop, so results that depend on them are polled with QTRY
// macros, and things that must not happen are checked after a pause or a later event.
class TestSupportScreens : public QObject {
    Q_OBJECT

    struct Fixture : SignedInApp {
        // Signed in from the stored demo session, on the support tab with its list loaded.
        bool start(int width = 1100, int height = 860, const QString &theme = QStringLiteral("dark")) {
            if (!SignedInApp::start(width, height, theme))
                return false;
            router().go(QStringLiteral("/support"));
            // Waiting for a ticket card, not just the location, means the list has arrived. A
            // false result is meant for the caller's QVERIFY, which ends the test there.
            return QTest::qWaitFor([&] { return settledOn(QStringLiteral("ticketCard:tk-1001")); }, 10000);
        }
        // Runs on early exits too, since a failed QVERIFY returns from the test. The body executes
        // before the base class is torn down, so the app can still finish its requests. The has()
        // check comes first so the wait is skipped when the notifier was never made, as after a
        // failed start. A timeout only warns.
        ~Fixture() {
            if (scope.has<SupportNotifier>() &&
                !QTest::qWaitFor([&] { return !support().isLoading() && !support().isSubmitting(); }, 10000))
                qWarning("the ticket list was still busy when the test ended");
        }

        // The item named `name` on the top page (the pages under it keep theirs).
        QQuickItem *onTop(const QString &name) const {
            // The cast is there because this method is const and router() is not callable on a
            // const object; the location is only read.
            const QString location = const_cast<Fixture *>(this)->router().location();
            // At "/support/new" this looks for "routePage:/support/new". Without this step a name
            // used on two pages, such as faqRow0 on the list and on the form, could match the
            // covered page. If no page has that name, the whole window is searched.
            QQuickItem *page = find(QStringLiteral("routePage:") + location);
            return findItem(page ? page : view->contentItem(), name);
        }
        // False for a missing item as well as a hidden one, so a negated check also passes if the
        // item was never created. Visibility includes the ancestors' but not the scroll position:
        // an item scrolled out of view still counts as shown.
        bool shown(const QString &name) const {
            QQuickItem *item = onTop(name);
            return item && item->isVisible();
        }
        bool settledOn(const QString &name) {
            if (!shown(name))
                return false;
            // An item can be visible while its page is still moving, and click() aims at where the
            // item is at that instant. The pause happens only after the item is seen, and
            // visibility is not checked again afterwards.
            QTest::qWait(400);
            return true;
        }
        // A missing item yields a marker text instead of an empty one, so comparing with an empty
        // string cannot pass by accident and a failed comparison names the item.
        QString text(const QString &name) const {
            QQuickItem *item = onTop(name);
            return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
        }
        SupportNotifier &support() { return scope.get<SupportNotifier>(); }

        // Scrolls the page around the item until the item shows.
        void reveal(QQuickItem *item) {
            // Only the nearest scrolling ancestor is moved, then the method returns; with none,
            // nothing happens. The class is matched by name, which also covers types derived from
            // it, such as ListView.
            for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
                if (!up->inherits("QQuickFlickable"))
                    continue;
                QQuickItem *content = up->property("contentItem").value<QQuickItem *>();
                // Measured in the content's own coordinates, so the value does not depend on how
                // far the page is scrolled now.
                const qreal y = item->mapToItem(content, QPointF()).y();
                const qreal minY = up->property("originY").toReal() - up->property("topMargin").toReal();
                // Content shorter than the view would put the end before the start: 500 of content
                // in a height of 860 without margins gives -360, raised here to 0. std::clamp
                // needs its lower bound not to exceed its upper one.
                const qreal maxY =
                    std::max(minY, up->property("originY").toReal() + up->property("contentHeight").toReal() +
                                       up->property("bottomMargin").toReal() - up->height());
                // Aims to leave the item a third of the way down. An item at 1000 in a view 600
                // high gives contentY 800, so it shows 200 below the top edge, unless the limits
                // stop the scroll earlier.
                up->setProperty("contentY", std::clamp(y - up->height() / 3, minY, maxY));
                // Lets the view lay itself out at the new position before the caller maps the item
                // to the scene.
                QTest::qWait(50);
                return;
            }
        }
        void click(const QString &name) {
            QQuickItem *item = onTop(name);
            // A failure here returns from this helper only; the test is marked failed, but its
            // next statements still run.
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            reveal(item);
            // The centre is mapped after reveal(), because scrolling moves the item. The press
            // goes to the window, so an item covered by another one would not receive it.
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        }
        void type(const QString &name, const QString &text) {
            QQuickItem *item = onTop(name);
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            // Replaces the whole text through the property, without key events and without moving
            // the focus. That is why pressEnterIn() sets the focus itself.
            item->setProperty("text", text);
        }
        void pressEnterIn(const QString &name) {
            QQuickItem *item = onTop(name);
            QVERIFY2(item, qPrintable(name));
            // The key is sent to the window, which passes it to the item with active focus;
            // without this line Enter would go wherever the focus was left.
            item->forceActiveFocus();
            QTest::keyClick(view.get(), Qt::Key_Return);
        }
        // Leaves out the loads made to the same path and keeps the order of the recorded requests.
        QList<BackendSim::Request> posts(const QString &path) const {
            QList<BackendSim::Request> out;
            for (const BackendSim::Request &r : sim.requests(path))
                if (r.method == "POST")
                    out << r;
            return out;
        }
        // The message list's distance from its end (0: the newest message shows).
        qreal distanceFromEnd() const {
            QQuickItem *list = onTop(QStringLiteral("ticketMessages"));
            // The largest contentY the list can rest at: content 2000, origin 0, bottom margin 16
            // and height 600 give 1416. The origin is included because a ListView may shift it as
            // it estimates row heights. The list must already exist, so callers wait for it first.
            const qreal end = list->property("contentHeight").toReal() + list->property("originY").toReal() +
                              list->property("bottomMargin").toReal() - list->height();
            return end - list->property("contentY").toReal();
        }
        // Zero when the first message shows with its top margin, where contentY equals originY
        // minus topMargin. Needs the list to exist, like distanceFromEnd().
        qreal distanceFromTop() const {
            QQuickItem *list = onTop(QStringLiteral("ticketMessages"));
            return list->property("contentY").toReal() - list->property("originY").toReal() +
                   list->property("topMargin").toReal();
        }
    };

private slots:
    // Qt Test calls this after each test and each data row, once the Fixture is gone. The language
    // is static and outlives the app, so without the reset a test that switched to English would
    // break the Spanish texts expected by the next ones.
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    // Two rows cover both themes and both widths without running all four combinations. The row's
    // name also becomes part of the screenshot's name.
    void theTabShowsTheQuestionsAboveTheTickets_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("width");
        QTest::newRow("dark wide") << "dark" << 1100;
        QTest::newRow("light narrow") << "light" << 480;
    }
    void theTabShowsTheQuestionsAboveTheTickets() {
        QFETCH(QString, theme);
        QFETCH(int, width);
        Fixture f;
        QVERIFY(f.start(width, 860, theme));
        QVERIFY(f.shown(QStringLiteral("supportFaqCard")));
        QVERIFY(f.shown(QStringLiteral("supportFab")));
        QVERIFY(!f.shown(QStringLiteral("supportEmptyState")));
        // Newest activity first, the time told relatively.
        QQuickItem *newest = f.onTop(QStringLiteral("ticketCard:tk-1001"));
        QQuickItem *older = f.onTop(QStringLiteral("ticketCard:new"));
        QQuickItem *oldest = f.onTop(QStringLiteral("ticketCard:tk-0998"));
        QVERIFY(newest && older && oldest);
        QVERIFY(newest->y() < older->y() && older->y() < oldest->y());
        // Searched within the card, since the cards each have an item of this name.
        QCOMPARE(findItem(newest, QStringLiteral("ticketTime"))->property("text").toString(),
                 QStringLiteral("Hace 2h"));
        QCOMPARE(findItem(older, QStringLiteral("ticketTime"))->property("text").toString(),
                 QStringLiteral("Hace 6d"));
        QVERIFY(findItem(newest, QStringLiteral("ticketPreview"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Gracias por avisarnos.")));

        // Each question opens and closes its own answer.
        QVERIFY(!f.shown(QStringLiteral("faqAnswer4")));
        f.click(QStringLiteral("faqRow4"));
        QTRY_VERIFY(f.shown(QStringLiteral("faqAnswer4")));
        // The neighbouring answer stays closed, so a single switch shared by the rows would be
        // noticed.
        QVERIFY(!f.shown(QStringLiteral("faqAnswer3")));
        f.shot(QStringLiteral("support-list-") + QTest::currentDataTag());
        f.click(QStringLiteral("faqRow4"));
        QTRY_VERIFY(!f.shown(QStringLiteral("faqAnswer4")));
    }

    void anEmptyListAndAFailedOneHaveTheirOwnViews() {
        Fixture f;
        QVERIFY(f.start());
        // A failure hides the questions and the list; the tickets held keep the add button.
        f.sim.script(kList, answer(503, R"({"message":"caído"})", "GET"));
        // Three tickets are already held at this point, which is what lets the add button survive
        // the failure.
        f.support().refresh();
        QTRY_VERIFY(f.shown(QStringLiteral("supportErrorView")));
        // The body's "caído" must not reach the person: a 503 is told with the app's own text,
        // unlike the 422 in the form test, whose text is shown as sent.
        QCOMPARE(f.text(QStringLiteral("supportErrorText")),
                 QStringLiteral("Error del servidor. Intenta más tarde."));
        QVERIFY(!f.shown(QStringLiteral("supportList")));
        QVERIFY(f.shown(QStringLiteral("supportFab")));
        f.shot(QStringLiteral("support-list-error"));

        // An empty list: the questions, the empty state and no floating button.
        f.sim.script(kList, answer(200, "[]", "GET"));
        // The empty answer is scripted before this click, because the click starts the load that
        // should receive it.
        f.click(QStringLiteral("supportRetryButton"));
        QTRY_VERIFY(f.shown(QStringLiteral("supportEmptyState")));
        QVERIFY(f.shown(QStringLiteral("supportFaqCard")));
        QVERIFY(!f.shown(QStringLiteral("supportFab")));
        QVERIFY(!f.shown(QStringLiteral("supportErrorView")));
        f.shot(QStringLiteral("support-list-empty"));
        f.click(QStringLiteral("emptyCreateButton"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/support/new"));
    }

    void theQuestionsFollowALanguageChange() {
        Fixture f;
        QVERIFY(f.start());
        // Looks the row up again on each call, as the item may have been rebuilt in between. A
        // missing accessible interface gives an empty name, which fails the comparison.
        const auto question = [&] {
            QAccessibleInterface *a11y =
                QAccessible::queryAccessibleInterface(f.onTop(QStringLiteral("faqRow0")));
            return a11y ? a11y->text(QAccessible::Name) : QString();
        };
        QCOMPARE(question(), QStringLiteral("No puedo conectarme a la VPN"));
        // The language changes while another page is on top, so the check covers what the tab
        // shows on return, not a live update in view.
        f.router().go(QStringLiteral("/settings"));
        QVERIFY(runTask(f.scope.get<LocaleNotifier>().setLocale(QStringLiteral("en"))));
        f.router().go(QStringLiteral("/support"));
        QTRY_VERIFY(f.shown(QStringLiteral("faqRow0")));
        QCOMPARE(question(), QStringLiteral("I can't connect to the VPN"));
    }

    void theFormIsCheckedOnlyWhenSentAndKeepsItsInputOnFailure() {
        Fixture f;
        QVERIFY(f.start());
        // One of three ways into the form: the next test uses the floating button, and the empty
        // list has its own button.
        f.click(QStringLiteral("supportAddButton"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("sendTicketButton")));
        QCOMPARE(f.router().location(), QStringLiteral("/support/new"));
        QVERIFY(f.shown(QStringLiteral("createFaqCard")));

        f.click(QStringLiteral("sendTicketButton"));
        // Compared without waiting: the checks run within the click, with no request involved. The
        // message's error is an item of its own, the subject's a property of its field.
        QCOMPARE(f.text(QStringLiteral("messageFieldError")), QStringLiteral("El mensaje es obligatorio"));
        QVERIFY(f.onTop(QStringLiteral("subjectField"))->property("errorText").toString() ==
                QStringLiteral("El asunto es obligatorio"));

        // Eight characters as typed but four once trimmed, below the minimum of five, so this
        // fails only if the spaces are dropped before counting.
        f.type(QStringLiteral("subjectInput"), QStringLiteral("  Hola  "));
        // Nine characters, one short of the minimum.
        f.type(QStringLiteral("messageInput"), QStringLiteral("123456789"));
        f.click(QStringLiteral("sendTicketButton"));
        QCOMPARE(f.onTop(QStringLiteral("subjectField"))->property("errorText").toString(),
                 QStringLiteral("El asunto debe tener al menos 5 caracteres"));
        QCOMPARE(f.text(QStringLiteral("messageFieldError")),
                 QStringLiteral("El mensaje debe tener al menos 10 caracteres"));
        f.shot(QStringLiteral("support-new-errors"));
        // Covers both refused attempts, the blank one and the short one.
        QVERIFY(f.posts(kList).isEmpty());

        // The backend refuses: its text in red; everything typed stays.
        f.sim.script(kList, answer(422, R"({"error":"Categoría no válida"})", "POST"));
        f.type(QStringLiteral("subjectInput"), QStringLiteral("Cobro doble"));
        f.type(QStringLiteral("messageInput"), QStringLiteral("Me cobraron dos veces."));
        f.onTop(QStringLiteral("categoryBox"))->setProperty("currentIndex", 1);
        f.click(QStringLiteral("sendTicketButton"));
        QTRY_COMPARE(f.snackbarText(), QStringLiteral("Categoría no válida"));
        QCOMPARE(f.router().location(), QStringLiteral("/support/new"));
        QCOMPARE(f.text(QStringLiteral("subjectInput")), QStringLiteral("Cobro doble"));
        QCOMPARE(f.text(QStringLiteral("messageInput")), QStringLiteral("Me cobraron dos veces."));
        QCOMPARE(f.onTop(QStringLiteral("categoryBox"))->property("currentIndex").toInt(), 1);
        // The error left by the short message must be gone once a valid one was sent.
        QVERIFY(f.text(QStringLiteral("messageFieldError")).isEmpty());
        // One post in all: the two attempts stopped by the checks added none.
        QCOMPARE(f.posts(kList).size(), 1);
    }

    void aSentTicketGoesBackToTheReloadedList_data() {
        QTest::addColumn<int>("categoryIndex"); // -1: the drop-down left alone
        QTest::addColumn<QString>("category");
        QTest::newRow("untouched") << -1 << "CONNECTION_ISSUES";
        QTest::newRow("other") << 4 << "OTHER";
    }
    void aSentTicketGoesBackToTheReloadedList() {
        QFETCH(int, categoryIndex);
        QFETCH(QString, category);
        Fixture f;
        QVERIFY(f.start());
        f.click(QStringLiteral("supportFab"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("sendTicketButton")));
        f.type(QStringLiteral("subjectInput"), QStringLiteral("  No conecta  "));
        f.type(QStringLiteral("messageInput"), QStringLiteral("El cliente no conecta nunca.\n"));
        // Setting -1 would clear the selection, which is not the same as leaving the box alone, so
        // the row for the untouched box skips this.
        if (categoryIndex >= 0)
            f.onTop(QStringLiteral("categoryBox"))->setProperty("currentIndex", categoryIndex);
        f.click(QStringLiteral("sendTicketButton"));
        QTRY_COMPARE(f.snackbarText(), QStringLiteral("Ticket creado correctamente"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/support"));
        const QJsonObject sent = QJsonDocument::fromJson(f.posts(kList).last().body).object();
        QCOMPARE(sent.value("category").toString(), category);
        // The spaces typed around the subject are removed before sending.
        QCOMPARE(sent.value("subject").toString(), QStringLiteral("No conecta"));
        // Three tickets from the start plus the new one. This does not wait, so the reloaded list
        // has to be in place by the time the form has gone back.
        QCOMPARE(f.support().state().tickets.size(), 4);
        QTRY_VERIFY(f.shown(QStringLiteral("ticketCard:tk-2000")));
    }

    void aThreadTakesRepliesAndTellsFailures() {
        Fixture f;
        QVERIFY(f.start());
        f.click(QStringLiteral("ticketCard:tk-1001"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("replyBar")));
        QCOMPARE(f.router().location(), QStringLiteral("/support/tk-1001"));
        QCOMPARE(f.text(QStringLiteral("supportAppBarTitle")),
                 QStringLiteral("La conexión se corta cada hora"));
        QVERIFY(f.text(QStringLiteral("ticketCreatedLine")).startsWith(QStringLiteral("Created ")));
        // The starting count; the one reply that succeeds later makes it three.
        QCOMPARE(f.onTop(QStringLiteral("ticketMessages"))->property("count").toInt(), 2);
        f.shot(QStringLiteral("support-thread-dark"));

        // Blank: nothing is sent.
        f.type(QStringLiteral("replyInput"), QStringLiteral("   \n "));
        f.pressEnterIn(QStringLiteral("replyInput"));
        // Nothing can be polled for when nothing should happen, so a wrongly sent request gets 200
        // ms to turn up.
        QTest::qWait(200);
        QVERIFY(f.posts(QStringLiteral("/api/dashboard/support/tk-1001")).isEmpty());
        QVERIFY(f.snackbarText().isEmpty());

        // A failure keeps the text and says why in red.
        f.sim.script(QStringLiteral("/api/dashboard/support/tk-1001"), answer(500, "{}", "POST"));
        f.type(QStringLiteral("replyInput"), QStringLiteral("   probé WireGuard"));
        f.pressEnterIn(QStringLiteral("replyInput"));
        QTRY_COMPARE(f.snackbarText(), QStringLiteral("Error del servidor. Intenta más tarde."));
        QTRY_VERIFY(f.shown(QStringLiteral("replyBar")));
        // Kept exactly as typed, with its leading spaces; trimming applies only to what is sent.
        QCOMPARE(f.text(QStringLiteral("replyInput")), QStringLiteral("   probé WireGuard"));

        // A slow reply: a second Enter while it is on its way posts nothing more.
        f.sim.script(QStringLiteral("/api/dashboard/support/tk-1001"), BackendSim::Failure::delayed(600));
        // Sends the text kept from the failure, without typing it again. The 600 ms delay leaves
        // room for the two extra attempts that follow.
        f.pressEnterIn(QStringLiteral("replyInput"));
        // Sent straight to the window, without forcing the focus back, as a person pressing Enter
        // twice would do.
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        f.click(QStringLiteral("replySendButton"));
        QTRY_COMPARE(f.onTop(QStringLiteral("ticketMessages"))->property("count").toInt(), 3);
        QTRY_VERIFY(f.shown(QStringLiteral("replyBar")));
        const auto posts = f.posts(QStringLiteral("/api/dashboard/support/tk-1001"));
        // The refused reply and the delayed one; neither the second Enter nor the click on the
        // button adds a third.
        QCOMPARE(posts.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(posts.last().body).object().value("content").toString(),
                 QStringLiteral("probé WireGuard"));
        QCOMPARE(f.text(QStringLiteral("replyInput")), QString());
    }

    void aThreadOpensAtItsNewestMessageOnlyTheFirstTime() {
        Fixture f;
        QVERIFY(f.start());
        f.sim.script(QStringLiteral("/api/dashboard/support/tk-1001"), answer(200, longThread(30), "GET"));
        // Opening the ticket starts its load, so the long thread has to be scripted before this
        // click.
        f.click(QStringLiteral("ticketCard:tk-1001"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("ticketMessages")));
        QTRY_VERIFY(f.distanceFromEnd() < 2);
        // Proves that the thread really overflows. In a short one the start and the end would
        // coincide and the check above would mean nothing.
        QVERIFY(f.distanceFromTop() > 200);
        QCOMPARE(f.text(QStringLiteral("ticketCreatedLine")), QStringLiteral("Created Mar 5, 2025 at 09:07"));

        // Back and in again: the thread held shows from its first message.
        f.router().pop();
        QTRY_COMPARE(f.router().location(), QStringLiteral("/support"));
        // Lets the page change finish so the click lands on the card's final position.
        QTest::qWait(400);
        f.click(QStringLiteral("ticketCard:tk-1001"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("ticketMessages")));
        QVERIFY(f.distanceFromTop() < 2);
    }

    void oddTicketsOpenTheirThreads() {
        Fixture f;
        QVERIFY(f.start(1100, 860, QStringLiteral("light")));
        // A ticket whose id is "new" is that ticket, not the form.
        f.click(QStringLiteral("ticketCard:new"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("replyBar")));
        QCOMPARE(f.text(QStringLiteral("supportAppBarTitle")),
                 QStringLiteral("Idea: modo oscuro automático"));
        // Asks for absence, not just for being hidden: the form must not have been built on this
        // page at all.
        QVERIFY(!f.onTop(QStringLiteral("sendTicketButton")));
        f.shot(QStringLiteral("support-thread-light"));
        f.router().pop();
        QTRY_COMPARE(f.router().location(), QStringLiteral("/support"));
        QTest::qWait(400);

        // A closed ticket is read, not answered.
        f.click(QStringLiteral("ticketCard:tk-0998"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("ticketMessages")));
        QVERIFY(!f.shown(QStringLiteral("replyBar")));
        QCOMPARE(f.onTop(QStringLiteral("ticketMessages"))->property("count").toInt(), 2);
        f.shot(QStringLiteral("support-thread-closed-light"));
        f.router().pop();
        QTRY_COMPARE(f.router().location(), QStringLiteral("/support"));

        // No messages yet; the box is there while the ticket is open. A failed load says why.
        f.sim.script(QStringLiteral("/api/dashboard/support/empty"),
                     answer(200, R"({"id":"empty","subject":"Vacío","status":"OPEN","messages":[]})", "GET"));
        // No card in the list leads to this ticket, so the route is pushed by its pattern with the
        // id as a parameter.
        f.router().pushRoute(QStringLiteral("/support/:id"),
                             {{QStringLiteral("id"), QStringLiteral("empty")}});
        QTRY_VERIFY(f.settledOn(QStringLiteral("noMessagesText")));
        QVERIFY(f.shown(QStringLiteral("replyBar")));
        f.router().pop();
        f.router().pushRoute(QStringLiteral("/support/:id"),
                             {{QStringLiteral("id"), QStringLiteral("gone")}});
        QTRY_VERIFY(f.settledOn(QStringLiteral("ticketErrorView")));
        QCOMPARE(f.text(QStringLiteral("supportErrorText")), QStringLiteral("Ticket no encontrado."));
        // With no ticket loaded there is no subject to show, so the title falls back to a fixed
        // word.
        QCOMPARE(f.text(QStringLiteral("supportAppBarTitle")), QStringLiteral("Ticket"));
        f.shot(QStringLiteral("support-thread-error-light"));
    }

    // Focus starts on "first"; "controls" are the names that must turn up on the way. Long runs
    // are sampled by their ends, such as faqRow0 and faqRow7.
    void everyControlIsReachedByTabAndNamed_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("list") << "/support"
                              << "supportRefreshButton"
                              << QStringList{
                                     "supportAddButton",   "faqRow0",   "faqRow7", "ticketCard:tk-1001",
                                     "ticketCard:tk-0998", "supportFab"};
        QTest::newRow("new ticket") << "/support/new"
                                    << "routeBackButton"
                                    << QStringList{"faqRow0", "subjectInput", "categoryBox", "messageInput",
                                                   "sendTicketButton"};
        QTest::newRow("thread") << "/support/tk-1001"
                                << "routeBackButton"
                                << QStringList{"ticketRefreshButton", "replyInput", "replySendButton"};
    }
    void everyControlIsReachedByTabAndNamed() {
        QFETCH(QString, location);
        QFETCH(QString, first);
        QFETCH(QStringList, controls);
        Fixture f;
        QVERIFY(f.start());
        // start() already leaves the app on the support tab; the other screens are pushed on top
        // of it.
        if (location != QStringLiteral("/support")) {
            f.router().push(location);
            QTRY_VERIFY(f.settledOn(QStringLiteral("supportAppBarTitle")));
            QTest::qWait(400);
        }
        QQuickItem *start = f.onTop(first);
        QVERIFY(start);
        start->forceActiveFocus(Qt::TabFocusReason);
        QSet<QString> reached;
        // Forty presses exceed the number of controls listed for any row. The order is not
        // checked, and coming round to the same control again does no harm because the names go
        // into a set.
        for (int i = 0; i < 40; ++i) {
            QQuickItem *item = f.view->activeFocusItem();
            QVERIFY(item);
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(item);
            const QString name = a11y ? a11y->text(QAccessible::Name) : QString();
            // Applies to each stop, listed or not. The object name and class in the message help
            // find a control without a name.
            QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("unnamed focus: ") + item->objectName() +
                                                 " " + item->metaObject()->className()));
            reached.insert(item->objectName());
            QTest::keyClick(f.view.get(), Qt::Key_Tab);
        }
        for (const QString &control : controls)
            QVERIFY2(reached.contains(control), qPrintable(control));
    }

    void signingOutEmptiesTheList() {
        Fixture f;
        QVERIFY(f.start());
        // Makes sure there is something to empty; otherwise the last check could pass without
        // sign-out doing anything.
        QCOMPARE(f.support().state().tickets.size(), 3);
        runTask(f.scope.get<AuthNotifier>().logout());
        QTRY_COMPARE(f.router().location(), QStringLiteral("/welcome"));
        // Compares the whole state with a freshly made one, so more than the tickets has to be
        // reset.
        QCOMPARE(f.support().state(), SupportState{});
    }
};

// The Q_OBJECT class lives in this source file, so its generated moc code has to be included below
// for the program to link.
QTEST_MAIN(TestSupportScreens)
#include "tst_support_screens.moc"
