// The ticket reader (defaults, wire texts, local times, the preview cut, the shapes it refuses)
// and the support notifiers against the stand-in backend on loopback: list shapes and order, the
// error texts, creation and replies with their reloads, and a ticket whose id is "new".

#include "core/async/clock.h"
#include "core/json/strict_json.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/support/providers/support_notifier.h"
#include "features/support/providers/ticket_model.h"
#include "features/support/utils/support_texts.h"
#include "shared/models/model_format_error.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kList = QStringLiteral("/api/dashboard/support");

// Dereferences the parse result without a check, so callers must pass well-formed JSON. Bad shapes
// are tested with valid JSON of the wrong type, not with broken text.
QCborMap mapOf(const QByteArray &json) {
    return StrictJson::parse(json)->toMap();
}

// Despite the type's name this also scripts successful answers: several tests pass status 200 with
// a body of their own.
BackendSim::Failure answer(int status, const QByteArray &body, const QByteArray &method = {}) {
    BackendSim::Failure f = BackendSim::Failure::withStatus(status);
    f.body = body;
    f.method = method;
    return f;
}

} // namespace

class TstSupport : public QObject {
    Q_OBJECT

    BackendSim m_sim;

    // Members are initialised in the order declared: client needs clock and store, and both
    // notifiers need client. Moving client below them would hand them an object not yet built.
    struct Fixture {
        SystemClock clock;
        MemorySecureStore store;
        SignInClient client;
        SupportNotifier list;
        TicketDetails details;

        explicit Fixture(const QUrl &base)
            : client(clock, store, base), list(client, clock), details(client, clock) {
            // The session is put in the store as well as in the client, so both hold the same
            // token before the first request.
            runTask(store.write(QStringLiteral("session_token"), kDemoToken));
            client.setSession(kDemoToken);
        }
    };

private slots:
    // Qt Test runs this once before the others; if it fails, the test functions are not run, which
    // spares a row of misleading network errors.
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Runs before each test and each data row. Without it, scripted answers, recorded requests and
    // created tickets would leak into the next one and upset the exact counts, such as three
    // tickets at the start.
    void init() { m_sim.reset(); }

    void emptyObjectGivesDefaults() {
        // The current time is passed in rather than read inside fromJson, so the default dates can
        // be compared exactly.
        const QDateTime now = QDateTime::currentDateTime();
        const TicketModel t = TicketModel::fromJson(QCborMap(), now);
        QCOMPARE(t.id, QString());
        QCOMPARE(t.subject, QString());
        QCOMPARE(t.category, TicketCategory::Other);
        QCOMPARE(t.status, TicketStatus::Open);
        QCOMPARE(t.createdAt, now);
        QCOMPARE(t.updatedAt, now);
        // With no messages there is no preview at all, which is not the same as an empty one.
        QVERIFY(!t.lastMessagePreview());
        // An id sent as a number is accepted and kept as its text.
        QCOMPARE(TicketModel::fromJson(mapOf(R"({"id":42})"), now).id, QStringLiteral("42"));
    }

    // Each text goes through both readers, so a status also shows the category fallback, Other,
    // and a category the status fallback, Open. Letter case is ignored, but a space does not stand
    // for an underscore: "in_progress" gives InProgress, "In Progress" falls back to Open.
    void wireTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("category");
        QTest::newRow("lower in_progress")
            << "in_progress" << int(TicketStatus::InProgress) << int(TicketCategory::Other);
        QTest::newRow("label with space")
            << "In Progress" << int(TicketStatus::Open) << int(TicketCategory::Other);
        QTest::newRow("closed") << "CLOSED" << int(TicketStatus::Closed) << int(TicketCategory::Other);
        QTest::newRow("lower other") << "other" << int(TicketStatus::Open) << int(TicketCategory::Other);
        QTest::newRow("feature with space")
            << "feature request" << int(TicketStatus::Open) << int(TicketCategory::Other);
        QTest::newRow("feature") << "feature_request" << int(TicketStatus::Open)
                                 << int(TicketCategory::FeatureRequest);
        QTest::newRow("billing") << "Billing" << int(TicketStatus::Open) << int(TicketCategory::Billing);
    }
    void wireTexts() {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(int, category);
        QCOMPARE(int(TicketStatusX::fromString(text)), status);
        QCOMPARE(int(TicketCategoryX::fromString(text)), category);
    }

    // An unknown text reads as Other, so a category whose wire text the reader did not know would
    // come back as Other and fail here.
    void categoriesRoundTripInFormOrder() {
        const QList<TicketCategory> all = TicketCategoryX::all();
        QCOMPARE(all.first(), TicketCategory::ConnectionIssues);
        for (TicketCategory c : all)
            QCOMPARE(TicketCategoryX::fromString(TicketCategoryX::wireText(c)), c);
    }

    // A null list counts as no messages, but a list, element or isAdmin flag of the wrong type
    // refuses the whole ticket. The reader is lenient elsewhere: a numeric subject passes. Where
    // no message is read, the firstIsAdmin column is not looked at.
    void readsReplies_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("firstIsAdmin");
        QTest::newRow("no isAdmin is the user's")
            << QByteArray(R"({"messages":[{"content":"a"}]})") << false << 1 << false;
        QTest::newRow("admin") << QByteArray(R"({"messages":[{"content":"a","isAdmin":true}]})") << false << 1
                               << true;
        QTest::newRow("null messages") << QByteArray(R"({"messages":null})") << false << 0 << false;
        QTest::newRow("messages not a list") << QByteArray(R"({"messages":{}})") << true << 0 << false;
        QTest::newRow("element not an object") << QByteArray(R"({"messages":["a"]})") << true << 0 << false;
        QTest::newRow("isAdmin a text")
            << QByteArray(R"({"messages":[{"isAdmin":"true"}]})") << true << 0 << false;
        QTest::newRow("subject a number")
            << QByteArray(R"({"subject":5,"priority":"HIGH"})") << false << 0 << false;
    }
    void readsReplies() {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        QFETCH(int, messages);
        QFETCH(bool, firstIsAdmin);
        const QDateTime now = QDateTime::currentDateTime();
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(ModelFormatError, TicketModel::fromJson(mapOf(json), now));
            return;
        }
        const TicketModel t = TicketModel::fromJson(mapOf(json), now);
        QCOMPARE(t.messages.size(), messages);
        // Calling first() on an empty list is not allowed, hence the guard.
        if (messages)
            QCOMPARE(t.messages.first().isAdmin, firstIsAdmin);
    }

    // Three inputs, three rules: a time ending in Z is converted to local time, one without a zone
    // is taken as already local, and an unreadable one becomes the time passed in.
    void timesAreLocal() {
        const QDateTime now = QDateTime::currentDateTime();
        const TicketModel t = TicketModel::fromJson(
            mapOf(
                R"({"createdAt":"2025-03-05T09:07:00Z","updatedAt":"2025-03-05T09:07:00","messages":[{"createdAt":"bad"}]})"),
            now);
        // Checked separately because two QDateTime values are equal when they name the same
        // instant, whatever their time spec.
        QCOMPARE(t.createdAt.timeSpec(), Qt::LocalTime);
        // Compared in UTC, so the result does not depend on the time zone of the machine running
        // the test.
        QCOMPARE(t.createdAt.toUTC(), QDateTime(QDate(2025, 3, 5), QTime(9, 7), Qt::UTC));
        QCOMPARE(t.updatedAt, QDateTime(QDate(2025, 3, 5), QTime(9, 7), Qt::LocalTime));
        QCOMPARE(t.messages.first().createdAt, now);
    }

    // The limit is 80 UTF-16 units, with the dots added on top: 81 units become 80 plus "...". In
    // the emoji row 79 letters are followed by a surrogate pair at units 80 and 81, so a cut at 80
    // would split it; the cut moves back to 79.
    void previewCut_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("preview");
        const QString eighty(80, QLatin1Char('a'));
        QTest::newRow("80 whole") << eighty << eighty;
        QTest::newRow("81 cut") << eighty + "b" << eighty + "...";
        const QString emoji = QString(79, QLatin1Char('a')) + QStringLiteral("\U0001F600") + "b";
        QTest::newRow("pair kept whole") << emoji << QString(79, QLatin1Char('a')) + "...";
    }
    void previewCut() {
        QFETCH(QString, content);
        QFETCH(QString, preview);
        TicketModel t;
        // Two messages, so the preview must come from the last in the list. Neither has a time, so
        // position alone decides.
        t.messages << TicketMessageModel{QStringLiteral("old"), false, {}}
                   << TicketMessageModel{content, true, {}};
        QCOMPARE(t.lastMessagePreview(), std::optional<QString>(preview));
    }

    // An id must stay a single path segment. A slash is escaped, and dots inside a name are
    // harmless, but ".." alone has no usable path: resolving it would climb from support/ to
    // /api/dashboard/. An empty path in the table means that pathOf must return nothing.
    void pathEncodesTheIdAsOneSegment_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "tk-1_A"
                               << "/api/dashboard/support/tk-1_A";
        QTest::newRow("slash") << "a/b"
                               << "/api/dashboard/support/a%2Fb";
        QTest::newRow("dots inside") << "a..b"
                                     << "/api/dashboard/support/a..b";
        QTest::newRow("dots alone") << ".."
                                    << "";
        QTest::newRow("new") << "new"
                             << "/api/dashboard/support/new";
    }
    void pathEncodesTheIdAsOneSegment() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        if (path.isEmpty()) {
            QVERIFY(!TicketDetailNotifier::pathOf(id));
            return;
        }
        QCOMPARE(TicketDetailNotifier::pathOf(id), std::optional<QString>(path));
        // Resolves the path as a URL to prove that normalising does not lead out of the support
        // folder. No request is sent.
        const QUrl resolved = QUrl(QStringLiteral("http://127.0.0.1:1/")).resolved(QUrl(path));
        QVERIFY(resolved.path(QUrl::FullyEncoded).startsWith(QStringLiteral("/api/dashboard/support/")));
    }

    // The first fetch reads the backend's own three tickets. The second gets A, updated on 4
    // March, ahead of B, updated on 5 March, and must show B first, so the sorting is done on this
    // side and not left to the backend.
    void listIsLoadedNewestFirst() {
        Fixture f(m_sim.baseUrl());
        runTask(f.list.fetchTickets());
        QCOMPARE(f.list.state().status, SupportStatus::Loaded);
        QCOMPARE(f.list.state().tickets.size(), 3);
        QCOMPARE(f.list.state().tickets.first().id, QStringLiteral("tk-1001"));
        QCOMPARE(f.list.state().tickets.first().status, TicketStatus::InProgress);

        m_sim.script(kList, answer(200, R"([{"id":"A","updatedAt":"2025-03-04T10:00:00Z"},)"
                                        R"({"id":"B","updatedAt":"2025-03-05T10:00:00Z"}])"));
        runTask(f.list.fetchTickets());
        QCOMPARE(f.list.state().tickets.size(), 2);
        QCOMPARE(f.list.state().tickets.at(0).id, QStringLiteral("B"));
        QCOMPARE(f.list.state().tickets.at(1).id, QStringLiteral("A"));
    }

    // These bodies count as a successful load with nothing in it, even a bare text. Compare the
    // "wrong shape" row further down, where tickets is an object and the load ends in an error.
    void emptyShapesGiveNoTickets_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("tickets null") << QByteArray(R"({"tickets":null})");
        QTest::newRow("a text") << QByteArray(R"("nothing")");
    }
    void emptyShapesGiveNoTickets() {
        QFETCH(QByteArray, body);
        Fixture f(m_sim.baseUrl());
        m_sim.script(kList, answer(200, body));
        runTask(f.list.fetchTickets());
        QCOMPARE(f.list.state().status, SupportStatus::Loaded);
        QVERIFY(f.list.state().tickets.isEmpty());
        QVERIFY(!f.list.state().error);
    }

    // The ticket column picks which notifier is tested, as they differ on 404 and on a wrong
    // shape. A 503 ignores the body's message. For 400 and 422 a non-empty message or error from
    // the body is shown; an empty message is passed over for error, and with neither the generic
    // text is used.
    void failuresBecomeTexts_data() {
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("list 404") << false << 404 << QByteArray("{}") << SupportTexts::kGeneric;
        QTest::newRow("ticket 404") << true << 404 << QByteArray("{}") << SupportTexts::kNotFound;
        QTest::newRow("503 whatever body")
            << false << 503 << QByteArray(R"({"message":"x"})") << SupportTexts::kServerError;
        QTest::newRow("401") << true << 401 << QByteArray("{}") << SupportTexts::kSessionExpired;
        QTest::newRow("403") << false << 403 << QByteArray("{}") << SupportTexts::kForbidden;
        QTest::newRow("422 error only")
            << false << 422 << QByteArray(R"({"error":"Asunto corto"})") << "Asunto corto";
        QTest::newRow("empty message falls to error")
            << true << 400 << QByteArray(R"({"message":"","error":"Malo"})") << "Malo";
        QTest::newRow("empty message alone")
            << false << 400 << QByteArray(R"({"message":""})") << SupportTexts::kGeneric;
        QTest::newRow("wrong shape") << false << 200 << QByteArray(R"({"tickets":{}})")
                                     << SupportTexts::kListFailed;
        QTest::newRow("wrong ticket shape")
            << true << 200 << QByteArray(R"({"ticket":[]})") << SupportTexts::kDetailFailed;
    }
    void failuresBecomeTexts() {
        QFETCH(bool, ticket);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Fixture f(m_sim.baseUrl());
        if (ticket) {
            // Built directly instead of through details, so that the loads are exactly the ones
            // awaited here.
            TicketDetailNotifier n(QStringLiteral("tk-1001"), f.client, f.clock);
            runTask(n.fetchDetail());
            QCOMPARE(n.state().status, SupportStatus::Loaded);
            // Scripted after a good load, because the point is what remains once a later load
            // fails. The dereference is fine for this id, which has a path.
            m_sim.script(*TicketDetailNotifier::pathOf(n.id()), answer(status, body));
            runTask(n.fetchDetail());
            QCOMPARE(n.state().status, SupportStatus::Error);
            QCOMPARE(n.state().error, std::optional<QString>(error));
            QVERIFY(n.state().ticket); // the thread held before stays
        } else {
            runTask(f.list.fetchTickets());
            m_sim.script(kList, answer(status, body));
            runTask(f.list.fetchTickets());
            // An Error status can go together with a filled list, so code that reads the state
            // must not take Error to mean that there is nothing to show.
            QCOMPARE(f.list.state().status, SupportStatus::Error);
            QCOMPARE(f.list.state().error, std::optional<QString>(error));
            QCOMPARE(f.list.state().tickets.size(), 3); // the list held before stays
        }
    }

    void createSendsTrimmedAndReloadsBeforeTrue() {
        Fixture f(m_sim.baseUrl());
        // This load is request 0 on the list path, which makes the POST request 1 in the checks
        // below. Dropping it would shift the index.
        runTask(f.list.fetchTickets());
        const bool ok = runTask(f.list.createTicket(QStringLiteral("  No conecta  "), QStringLiteral("OTHER"),
                                                    QStringLiteral("\n  El cliente no conecta nunca.  ")));
        QVERIFY(ok);
        const QJsonObject sent = QJsonDocument::fromJson(m_sim.requests(kList).at(1).body).object();
        QCOMPARE(m_sim.requests(kList).at(1).method, QByteArray("POST"));
        QCOMPARE(sent.value("subject").toString(), QStringLiteral("No conecta"));
        QCOMPARE(sent.value("category").toString(), QStringLiteral("OTHER"));
        QCOMPARE(sent.value("message").toString(), QStringLiteral("El cliente no conecta nunca."));
        QCOMPARE(f.list.state().status, SupportStatus::Loaded);
        // Three tickets plus the new one. The test does not fetch again, so the reload must have
        // finished before createTicket returned true.
        QCOMPARE(f.list.state().tickets.size(), 4);
        QCOMPARE(f.list.state().tickets.first().subject, QStringLiteral("No conecta"));
        QVERIFY(!f.list.state().isSubmitting);
    }

    // "Hola" has 4 characters and the reported minimum is 5. Unlike a failed load, a failed
    // creation leaves the status at Loaded and only sets the error, so the list stays usable
    // beside the message.
    void failedCreateKeepsTheList() {
        Fixture f(m_sim.baseUrl());
        runTask(f.list.fetchTickets());
        const bool ok = runTask(f.list.createTicket(QStringLiteral("Hola"), QStringLiteral("BILLING"),
                                                    QStringLiteral("Un mensaje largo")));
        QVERIFY(!ok);
        QCOMPARE(f.list.state().error,
                 std::optional<QString>(QStringLiteral("El asunto debe tener al menos 5 caracteres")));
        QCOMPARE(f.list.state().status, SupportStatus::Loaded);
        QCOMPARE(f.list.state().tickets.size(), 3);
        QVERIFY(!f.list.state().isSubmitting);
    }

    void replySendsTrimmedAndReloads() {
        Fixture f(m_sim.baseUrl());
        // forTicket starts the first load by itself, so the test waits for the state instead of
        // running a task. The 5000 ms is an upper limit; the wait ends as soon as the condition
        // holds.
        TicketDetailNotifier &n = f.details.forTicket(QStringLiteral("tk-1001"));
        QVERIFY(QTest::qWaitFor([&] { return n.state().status == SupportStatus::Loaded; }, 5000));
        QCOMPARE(&f.details.forTicket(QStringLiteral("tk-1001")), &n); // kept for the run
        // The ticket is dereferenced unchecked here, which is valid because the wait above saw
        // Loaded.
        QCOMPARE(n.state().ticket->messages.size(), 2);
        QVERIFY(n.state().ticket->messages.last().isAdmin);

        QVERIFY(runTask(n.reply(QStringLiteral("   hello"))));
        QList<BackendSim::Request> posts;
        // Loads and replies use the same path, so the requests have to be told apart by method
        // before counting.
        for (const BackendSim::Request &r : m_sim.requests(QStringLiteral("/api/dashboard/support/tk-1001")))
            if (r.method == "POST")
                posts << r;
        QCOMPARE(posts.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(posts.last().body).object().value("content").toString(),
                 QStringLiteral("hello"));
        // The two earlier messages plus the reply. No fetch is made here, so reply() itself must
        // bring the third into the state before it finishes.
        QCOMPARE(n.state().ticket->messages.size(), 3);
        QCOMPARE(n.state().ticket->lastMessagePreview(), std::optional<QString>(QStringLiteral("hello")));
        QVERIFY(!n.state().isSending);
    }

    // The ticket is closed, so the reply fails: it returns false, the reason lands in the state's
    // error, and the two messages already loaded remain.
    void failedReplyKeepsTheThread() {
        Fixture f(m_sim.baseUrl());
        TicketDetailNotifier n(QStringLiteral("tk-0998"), f.client, f.clock);
        runTask(n.fetchDetail());
        QCOMPARE(n.state().ticket->status, TicketStatus::Closed);
        QVERIFY(!runTask(n.reply(QStringLiteral("otra vez"))));
        QCOMPARE(n.state().error, std::optional<QString>(QStringLiteral("Ticket is closed")));
        QCOMPARE(n.state().ticket->messages.size(), 2);
        QVERIFY(!n.state().isSending);
    }

    // Signing out, or another person signing in, must not leave the previous person's tickets on
    // screen, not even through a load that was still running for them.
    void aChangeOfPersonForgetsTheTickets() {
        Fixture f(m_sim.baseUrl());
        // Naming an owner starts the list load by itself, hence the wait rather than a task.
        f.list.ownerChanged(QStringLiteral("demo"));
        QVERIFY(QTest::qWaitFor([&] { return f.list.state().status == SupportStatus::Loaded; }, 5000));
        QCOMPARE(f.list.state().tickets.size(), 3);
        TicketDetailNotifier &held = f.details.forTicket(QStringLiteral("tk-1001"));
        QVERIFY(QTest::qWaitFor([&] { return held.state().status == SupportStatus::Loaded; }, 5000));
        // A QPointer turns null when its object is deleted, so the test can see the old notifier
        // go without touching it. The reference held must not be used after the sign-out.
        QPointer<TicketDetailNotifier> heldRef(&held);

        // The task is created but not yet run to its end, so the sign-out below falls in the
        // middle of a load.
        auto running = f.list.fetchTickets();
        f.list.ownerChanged(std::nullopt);
        f.details.ownerChanged(std::nullopt);
        // No waiting in between: the list must be back to its default state as soon as
        // ownerChanged returns.
        QCOMPARE(f.list.state(), SupportState{});
        // Lets the old load finish after the sign-out. Its result belongs to the previous person
        // and must be dropped, so the state checked next is still the default one. The move hands
        // the task over to runTask.
        runTask(std::move(running));
        QCOMPARE(f.list.state(), SupportState{});
        // The old notifier may be deleted a little later than the call, so its end is waited for.
        QVERIFY(QTest::qWaitFor([&] { return heldRef.isNull(); }, 5000));
        // The same id now gives a new notifier that starts without a ticket and loads again; a
        // kept one would still show the previous person's thread.
        TicketDetailNotifier &fresh = f.details.forTicket(QStringLiteral("tk-1001"));
        QVERIFY(!fresh.state().ticket);
        QVERIFY(QTest::qWaitFor([&] { return fresh.state().status == SupportStatus::Loaded; }, 5000));

        // Scripted before the owner changes, because that call starts the load which must receive
        // this answer.
        m_sim.script(kList, answer(200, R"([{"id":"B1","subject":"Otra persona"}])"));
        f.list.ownerChanged(QStringLiteral("other"));
        // Loading with an empty list, at once: the new person sees nothing from before while the
        // answer is on its way.
        QCOMPARE(f.list.state().status, SupportStatus::Loading);
        QVERIFY(f.list.state().tickets.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return f.list.state().status == SupportStatus::Loaded; }, 5000));
        QCOMPARE(f.list.state().tickets.size(), 1);
        QCOMPARE(f.list.state().tickets.first().id, QStringLiteral("B1"));
    }

    // "new" is treated like other ids: it is put in the path and fetched. The category checked at
    // the end shows that a real ticket was read, since an empty one would default to Other.
    void aTicketCalledNewOpensItsThread() {
        Fixture f(m_sim.baseUrl());
        TicketDetailNotifier n(QStringLiteral("new"), f.client, f.clock);
        runTask(n.fetchDetail());
        QCOMPARE(n.state().status, SupportStatus::Loaded);
        QCOMPARE(n.state().ticket->id, QStringLiteral("new"));
        QCOMPARE(n.state().ticket->category, TicketCategory::FeatureRequest);
    }
};

// No GUI is needed, but the QCoreApplication is: the network requests and the qWaitFor calls
// depend on its event loop.
QTEST_GUILESS_MAIN(TstSupport)
#include "tst_support.moc"
