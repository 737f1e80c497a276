// The backend's support area: the signed-in person's tickets, opening one, and the thread of one
// ticket with the person's replies.
//
//   GET  /api/dashboard/support        -> 200 {tickets: [...]}, newest first
//   POST /api/dashboard/support        {subject, category, message} -> 201 {ticket}
//                                      | 422 {error} for a subject under 5 or a message under 10
//                                        characters, or an unknown category
//   GET  /api/dashboard/support/<id>   -> 200 {ticket} with its messages | 404 {message}
//   POST /api/dashboard/support/<id>   {content} -> 201 {message} | 422 {error} for a blank reply
//                                      | 404 {message} | 409 {message} on a closed ticket
//
// Every route needs a live session of the sign-in area (401 {message} otherwise). The demo account
// starts with three tickets (one answered by the support team, one closed, one with the id "new");
// other accounts start with none. Shapes and failures come from POST /__control/script.

#include "sim_context.h"
#include "sim_demo.h"

#include <QDateTime>
#include <QUrl>

namespace {

// Keeps support tickets in memory per account and answers the list, create, detail and reply
// requests on them. Each handler goes through withAccount, which resolves the session to an
// account and hands over that account's ticket list, so the handlers hold only ticket rules. A
// list is built on an account's first request and dropped by the context's reset. Times are UTC
// text of one fixed form, made here from an offset in seconds to now, which lets the list sort
// them as plain strings.
QString isoIn(qint64 seconds) {
    return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODateWithMs);
}

// Filled by position in demoTickets and create, so the order of the fields matters. Messages run
// from oldest to newest.
struct Ticket {
    QString id;
    QString subject;
    QString category;
    QString status;
    QString createdAt;
    QString updatedAt;
    QJsonArray messages;

    // The list and the thread share this shape and differ only in how much of messages they carry.
    QJsonObject toJson(bool withMessages) const {
        QJsonObject o{{"id", id},
                      {"subject", subject},
                      {"category", category},
                      {"status", status},
                      {"priority", "MEDIUM"},
                      {"createdAt", createdAt},
                      {"updatedAt", updatedAt}};
        // Without the full thread the array still exists but holds one element, the newest
        // message: tk-1001 with m-1 and m-2 gives [m-2].
        o.insert("messages",
                 withMessages ? messages : QJsonArray{messages.isEmpty() ? QJsonValue() : messages.last()});
        return o;
    }
};

QJsonObject message(const QString &id, const QString &content, bool isAdmin, const QString &at) {
    return QJsonObject{{"id", id}, {"content", content}, {"isAdmin", isAdmin}, {"createdAt", at}};
}

// Times are relative to the call, so the tickets look equally recent whenever the list is built.
// Each updatedAt equals the time of the ticket's last message.
QList<Ticket> demoTickets() {
    Ticket slow{"tk-1001",
                "La conexión se corta cada hora",
                "CONNECTION_ISSUES",
                "IN_PROGRESS",
                isoIn(-3 * 86400),
                isoIn(-2 * 3600),
                {}};
    slow.messages = {
        message("m-1", "Desde ayer la conexión se corta cada hora en el servidor de Madrid.", false,
                isoIn(-3 * 86400)),
        message("m-2", "Gracias por avisarnos. ¿Puedes probar el protocolo WireGuard y contarnos?", true,
                isoIn(-2 * 3600)),
    };
    // The closed ticket, on which reply answers 409.
    Ticket invoice{"tk-0998",          "Factura duplicada", "BILLING", "CLOSED",
                   isoIn(-20 * 86400), isoIn(-18 * 86400),  {}};
    invoice.messages = {
        message("m-3", "Me cobraron dos veces este mes.", false, isoIn(-20 * 86400)),
        message("m-4", "Hemos devuelto el cargo duplicado. Disculpa las molestias.", true,
                isoIn(-18 * 86400)),
    };
    // The id is an ordinary string to find, so the path ending in /new opens this ticket.
    Ticket oddId{"new",
                 "Idea: modo oscuro automático",
                 "FEATURE_REQUEST",
                 "OPEN",
                 isoIn(-6 * 86400),
                 isoIn(-6 * 86400),
                 {}};
    oddId.messages = {
        message("m-5", "Estaría bien que el tema siga al del sistema.", false, isoIn(-6 * 86400))};
    return {slow, invoice, oddId};
}

// Matched exactly and with regard to case: "billing" is refused, and so is a missing category,
// which reads as an empty string.
const QStringList kCategories{"CONNECTION_ISSUES", "BILLING", "ACCOUNT", "FEATURE_REQUEST", "OTHER"};
// The closing slash keeps the bare list path out of the prefix routes, and find relies on the
// length to cut out the id.
const QString kPrefix = QStringLiteral("/api/dashboard/support/");

class SupportArea {
public:
    // The handlers and the reset hook capture this object, so it must outlive the context's use of
    // them.
    void registerRoutes(SimContext &ctx) {
        m_ctx = &ctx;
        ctx.route("GET", "/api/dashboard/support", [this](const SimRequest &r) { return list(r); });
        ctx.route("POST", "/api/dashboard/support", [this](const SimRequest &r) { return create(r); });
        ctx.routePrefix("GET", kPrefix, [this](const SimRequest &r) { return detail(r); });
        ctx.routePrefix("POST", kPrefix, [this](const SimRequest &r) { return reply(r); });
        // Demo tickets are not rebuilt here but on the next request of the demo account. The
        // counter restarts too, so the first ticket opened after a reset is tk-2000 again.
        ctx.onReset([this] {
            m_tickets.clear();
            m_nextId = 2000;
        });
    }

private:
    // Runs answer with a reference to the account's stored list, so changes made there persist.
    // The directory is looked up on each request, which leaves the order in which areas register
    // free; no directory counts as no session.
    template <typename F> SimResponse withAccount(const SimRequest &r, F answer) {
        SimAccountDirectory *directory = m_ctx->accountDirectory();
        const std::optional<SimAccount> a = directory ? directory->accountOf(r) : std::nullopt;
        if (!a)
            return SimResponse::error(401, QStringLiteral("Unauthorized"));
        return answer(ticketsOf(*a));
    }

    // Creates the entry on first use. The reference points into the hash and must not be kept
    // across a later insert or a reset.
    QList<Ticket> &ticketsOf(const SimAccount &a) {
        const QString key = a.email.toLower();
        auto it = m_tickets.find(key);
        if (it == m_tickets.end())
            it = m_tickets.insert(key, key == QLatin1String(simdemo::kDemoEmail) ? demoTickets()
                                                                                 : QList<Ticket>{});
        return *it;
    }

    // Returns a pointer into the stored list, through which reply edits the ticket in place; it is
    // good only until the list changes. An unknown id gives null.
    static Ticket *find(QList<Ticket> &tickets, const SimRequest &r) {
        // The server hands the path over decoded: the rest after the prefix is the id.
        const QString id = r.path.mid(kPrefix.size());
        for (Ticket &t : tickets)
            if (t.id == id)
                return &t;
        return nullptr;
    }

    SimResponse list(const SimRequest &r) {
        return withAccount(r, [](QList<Ticket> &tickets) {
            // Sorted as a copy, leaving the stored order alone. The demo tickets, last updated 2
            // hours, 18 days and 6 days ago, come out as tk-1001, new, tk-0998.
            QList<Ticket> sorted = tickets;
            std::sort(sorted.begin(), sorted.end(),
                      [](const Ticket &a, const Ticket &b) { return a.updatedAt > b.updatedAt; });
            QJsonArray out;
            for (const Ticket &t : sorted)
                out.append(t.toJson(false));
            return SimResponse::json(QJsonObject{{"tickets", out}});
        });
    }

    // The checks run in order and the first failure is answered; nothing is stored and no id is
    // used up before all have passed.
    SimResponse create(const SimRequest &r) {
        return withAccount(r, [&](QList<Ticket> &tickets) {
            const QJsonObject body = r.jsonBody();
            const QString subject = body.value("subject").toString().trimmed();
            const QString text = body.value("message").toString().trimmed();
            const QString category = body.value("category").toString();
            // Lengths count after trimming, in UTF-16 units: "  abcd  " has 4 and is refused.
            if (subject.size() < 5)
                return SimResponse::json(QJsonObject{{"error", "El asunto debe tener al menos 5 caracteres"}},
                                         422);
            if (text.size() < 10)
                return SimResponse::json(
                    QJsonObject{{"error", "El mensaje debe tener al menos 10 caracteres"}}, 422);
            if (!kCategories.contains(category))
                return SimResponse::json(QJsonObject{{"error", "Categoría no válida"}}, 422);
            const QString now = isoIn(0);
            // The counter starts above the numbers of the demo tickets, so new ids do not meet
            // theirs. Creation and update share one timestamp.
            Ticket t{
                QStringLiteral("tk-") + QString::number(m_nextId++), subject, category, "OPEN", now, now, {}};
            // The opening text is message 1 of the thread, for example tk-2000-m1; reply numbers
            // on from there.
            t.messages = {message(t.id + "-m1", text, false, now)};
            tickets.prepend(t);
            return SimResponse::json(QJsonObject{{"ticket", t.toJson(true)}}, 201);
        });
    }

    SimResponse detail(const SimRequest &r) {
        return withAccount(r, [&](QList<Ticket> &tickets) {
            const Ticket *t = find(tickets, r);
            if (!t)
                return SimResponse::error(404, QStringLiteral("Ticket not found"));
            return SimResponse::json(QJsonObject{{"ticket", t->toJson(true)}});
        });
    }

    // The ticket's state is checked before the text, so a blank reply to a closed ticket gets 409,
    // not 422.
    SimResponse reply(const SimRequest &r) {
        return withAccount(r, [&](QList<Ticket> &tickets) {
            Ticket *t = find(tickets, r);
            if (!t)
                return SimResponse::error(404, QStringLiteral("Ticket not found"));
            if (t->status == QLatin1String("CLOSED"))
                return SimResponse::error(409, QStringLiteral("Ticket is closed"));
            const QString content = r.jsonBody().value("content").toString().trimmed();
            if (content.isEmpty())
                return SimResponse::json(QJsonObject{{"error", "La respuesta está vacía"}}, 422);
            const QString now = isoIn(0);
            // Numbered by position: the third message of tk-1001 becomes tk-1001-m3. This stays
            // unique because messages are only ever appended.
            const QJsonObject m =
                message(t->id + "-m" + QString::number(t->messages.size() + 1), content, false, now);
            t->messages.append(m);
            // Moves the ticket to the front of the next list. The status stays as it was.
            t->updatedAt = now;
            return SimResponse::json(QJsonObject{{"message", m}}, 201);
        });
    }

    SimContext *m_ctx = nullptr;
    QHash<QString, QList<Ticket>> m_tickets; // by lower-case e-mail
    // Shared by all accounts, so a new id is unique across them. The start value must agree with
    // the one in the reset hook.
    int m_nextId = 2000;
};

} // namespace

void registerSupportRoutes(SimContext &ctx) {
    // Lives as long as the process, like the context that holds its routes.
    static SupportArea area;
    area.registerRoutes(ctx);
}
