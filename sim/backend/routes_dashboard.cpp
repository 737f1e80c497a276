// The backend's security and usage area of the account pages: two-factor enrolment and sign-in
// checks, the signed-in sessions, the connection history and the traffic statistics.
//
//   POST   /api/auth/2fa/setup         -> 200 {secret, qrCodeUri, backupCodes} | 409 {message} when on
//   POST   /api/auth/2fa/verify        {code} -> 200 {ok}, two-factor on | 400 {message} wrong code
//   POST   /api/auth/2fa/login-verify  {code} | {backupCode} -> 200 {ok} | 400 {message}; a backup
//                                      code works once
//   GET    /api/dashboard/sessions     -> 200 {sessions: [...]}, this session marked isCurrent
//   DELETE /api/dashboard/sessions/all -> 200 {ok}; every session but the current one is gone
//   DELETE /api/dashboard/sessions/{id}-> 200 {ok} | 404 {message}; the current one cannot be closed
//   GET    /api/dashboard/connections  ?page=N&perPage=M -> 200 {connections: [...], page, total}
//   DELETE /api/dashboard/connections  -> 200 {ok}; the history is empty
//   GET    /api/dashboard/stats        ?period=week|month|3months -> 200 {dailyUsage, serverBreakdown,
//                                      totalTrafficBytes} (7, 30 or 90 days) | 400 other periods
//
// Fixtures: two_factor.json (secret, valid code "246810", backup codes), sessions.json,
// connections.json (times as "minutesAgo"/"hoursAgo", turned into times before now), stats.json.
// Session ids are opaque ("ses-..."): none is empty and none is "all". Every route needs a live
// session of the sign-in area (401 otherwise); the state (two-factor on, sessions closed, history
// cleared, backup codes used) is kept per account until POST /__control/reset.

#include "sim_context.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUrl>

namespace {

QString isoAgo(double seconds) {
    return QDateTime::currentDateTimeUtc().addMSecs(-qint64(seconds * 1000)).toString(Qt::ISODateWithMs);
}

// What an account's requests have changed, laid over fixtures that stay as they are on disk. The
// default values must mean "nothing changed yet", because an account's entry is created from them
// on first use and again after a reset.
struct AccountSecurity {
    bool twoFactorOn = false;
    QSet<QString> usedBackupCodes;
    QSet<QString> closedSessions;
    bool historyCleared = false;
};

// Each handler runs inside withAccount, reads its fixture anew and applies the account's
// AccountSecurity to it. The registered lambdas capture this, so the object must stay at its
// address for as long as the routes can be called.
class DashboardArea {
public:
    void registerRoutes(SimContext &ctx) {
        // Handlers use this pointer without a check, so it is set before any route exists.
        m_ctx = &ctx;
        ctx.route("POST", "/api/auth/2fa/setup", [this](const SimRequest &r) { return setup(r); });
        ctx.route("POST", "/api/auth/2fa/verify", [this](const SimRequest &r) { return verify(r); });
        ctx.route("POST", "/api/auth/2fa/login-verify",
                  [this](const SimRequest &r) { return loginVerify(r); });
        ctx.route("GET", "/api/dashboard/sessions", [this](const SimRequest &r) { return sessions(r); });
        // "/all" is registered before the per-id route (and an exact path wins over a prefix anyway).
        ctx.route("DELETE", "/api/dashboard/sessions/all",
                  [this](const SimRequest &r) { return closeAll(r); });
        ctx.routePrefix("DELETE", "/api/dashboard/sessions/",
                        [this](const SimRequest &r) { return closeOne(r); });
        ctx.route("GET", "/api/dashboard/connections", [this](const SimRequest &r) { return history(r); });
        ctx.route("DELETE", "/api/dashboard/connections",
                  [this](const SimRequest &r) { return clearHistory(r); });
        ctx.route("GET", "/api/dashboard/stats", [this](const SimRequest &r) { return stats(r); });
        // Forgets all accounts at once; the routes and the context pointer stay in place.
        ctx.onReset([this] { m_state.clear(); });
    }

private:
    // The gate in front of every handler: without a sign-in area, or without an account for the
    // request, it answers 401 and the answer function never runs. The state reference passed on
    // points into m_state and holds only until the hash changes, so an answer must use it at once
    // and not keep it.
    template <typename F> SimResponse withAccount(const SimRequest &r, F answer) {
        SimAccountDirectory *directory = m_ctx->accountDirectory();
        const std::optional<SimAccount> a = directory ? directory->accountOf(r) : std::nullopt;
        if (!a)
            return SimResponse::error(401, QStringLiteral("Unauthorized"));
        // The lookup creates a default entry for an account seen for the first time, even on a
        // plain read. Lower-casing makes spellings that differ only in case share one state.
        return answer(*a, m_state[a->email.toLower()]);
    }

    QJsonObject twoFactor() const { return m_ctx->fixtureJson(QStringLiteral("two_factor.json")).toObject(); }

    // Hands out the enrolment data but leaves two-factor off; only verify turns it on. Until then
    // a client may call this again and gets the fixture's same secret and backup codes.
    SimResponse setup(const SimRequest &r) {
        return withAccount(r, [this](const SimAccount &a, AccountSecurity &s) {
            if (s.twoFactorOn)
                return SimResponse::error(409,
                                          QStringLiteral("La autenticacion en 2 pasos ya esta activada"));
            const QJsonObject f = twoFactor();
            const QString secret = f.value("secret").toString();
            const QString issuer = f.value("issuer").toString();
            // The label is encoded as one piece, so its colon becomes %3A and the @ of the email
            // %40. The encoded text is plain ASCII, which is why fromLatin1 loses nothing.
            const QString uri =
                QStringLiteral("otpauth://totp/") +
                QString::fromLatin1(QUrl::toPercentEncoding(issuer + QLatin1Char(':') + a.email)) +
                QStringLiteral("?secret=") + secret + QStringLiteral("&issuer=") + issuer;
            return SimResponse::json(
                QJsonObject{{"secret", secret}, {"qrCodeUri", uri}, {"backupCodes", f.value("backupCodes")}});
        });
    }

    SimResponse verify(const SimRequest &r) {
        return withAccount(r, [this, &r](const SimAccount &, AccountSecurity &s) {
            // Compared as text: a code sent as a JSON number reads as an empty string and does not
            // match "246810". A wrong code leaves the state untouched.
            if (r.jsonBody().value("code").toString() != twoFactor().value("validCode").toString())
                return SimResponse::error(400, QStringLiteral("Codigo incorrecto. Revisa tu app."));
            // From here on setup answers 409, until a reset.
            s.twoFactorOn = true;
            return SimResponse::json(QJsonObject{{"ok", true}});
        });
    }

    SimResponse loginVerify(const SimRequest &r) {
        return withAccount(r, [this, &r](const SimAccount &, AccountSecurity &s) {
            const QJsonObject body = r.jsonBody();
            const QJsonObject f = twoFactor();
            // The presence of backupCode decides the path: when both fields are sent, code is
            // ignored.
            if (body.contains("backupCode")) {
                const QString code = body.value("backupCode").toString();
                const bool known = f.value("backupCodes").toArray().contains(code);
                if (!known || s.usedBackupCodes.contains(code))
                    return SimResponse::error(400, QStringLiteral("Codigo de respaldo no valido"));
                // Marked as used only after it was accepted. A second try with the same code gets
                // the same 400 as an unknown one, while other accounts can still use it.
                s.usedBackupCodes.insert(code);
                return SimResponse::json(QJsonObject{{"ok", true}});
            }
            if (body.value("code").toString() != f.value("validCode").toString())
                return SimResponse::error(400, QStringLiteral("Codigo incorrecto"));
            // Unlike a backup code, this one is not used up and works again.
            return SimResponse::json(QJsonObject{{"ok", true}});
        });
    }

    SimResponse sessions(const SimRequest &r) {
        return withAccount(r, [this](const SimAccount &, AccountSecurity &s) {
            QJsonArray list;
            for (const QJsonValue &v : m_ctx->fixtureJson(QStringLiteral("sessions.json")).toArray()) {
                QJsonObject o = v.toObject();
                if (s.closedSessions.contains(o.value("id").toString()))
                    continue;
                // take also removes the relative age, so the client sees only the absolute time. A
                // missing age reads as 0, which means now.
                const double minutes = o.take("minutesAgo").toDouble();
                // The fixture holds two shapes of session: entries with a device field carry their
                // time as updatedAt, the others as lastActive. An age of 90 minutes is passed on
                // as 5400 seconds.
                o.insert(o.contains("device") ? "updatedAt" : "lastActive", isoAgo(minutes * 60));
                list.append(o);
            }
            return SimResponse::json(QJsonObject{{"sessions", list}});
        });
    }

    SimResponse closeAll(const SimRequest &r) {
        return withAccount(r, [this](const SimAccount &, AccountSecurity &s) {
            // Walks the whole fixture, closed sessions included; inserting an id into the set
            // twice changes nothing, so the call can be repeated. An entry without isCurrent
            // counts as not current and is closed.
            for (const QJsonValue &v : m_ctx->fixtureJson(QStringLiteral("sessions.json")).toArray())
                if (!v.toObject().value("isCurrent").toBool())
                    s.closedSessions.insert(v.toObject().value("id").toString());
            return SimResponse::json(QJsonObject{{"ok", true}});
        });
    }

    SimResponse closeOne(const SimRequest &r) {
        return withAccount(r, [this, &r](const SimAccount &, AccountSecurity &s) {
            // What follows the prefix is the id, decoded before the comparison: "ses%2D1" matches
            // "ses-1".
            const QString id = QUrl::fromPercentEncoding(
                r.path.mid(QStringLiteral("/api/dashboard/sessions/").size()).toUtf8());
            for (const QJsonValue &v : m_ctx->fixtureJson(QStringLiteral("sessions.json")).toArray()) {
                const QJsonObject o = v.toObject();
                // A session closed earlier is passed over as if absent, so deleting it a second
                // time ends in the 404 below.
                if (o.value("id").toString() != id || s.closedSessions.contains(id))
                    continue;
                // Checked before the insert, so a refused request leaves the current session in
                // the list.
                if (o.value("isCurrent").toBool())
                    return SimResponse::error(400, QStringLiteral("No puedes cerrar la sesion actual"));
                s.closedSessions.insert(id);
                return SimResponse::json(QJsonObject{{"ok", true}});
            }
            return SimResponse::error(404, QStringLiteral("Sesion no encontrada"));
        });
    }

    SimResponse history(const SimRequest &r) {
        return withAccount(r, [this, &r](const SimAccount &, AccountSecurity &s) {
            const QUrlQuery q = r.queryItems();
            // A missing or non-numeric page reads as 0 and is raised to 1.
            const int page = std::max(1, q.queryItemValue("page").toInt());
            // A missing perPage also reads as 0 and becomes 1, not the maximum; 500 is cut to 100.
            const int perPage = std::clamp(q.queryItemValue("perPage").toInt(), 1, 100);
            QJsonArray all;
            if (!s.historyCleared)
                all = m_ctx->fixtureJson(QStringLiteral("connections.json")).toArray();
            QJsonArray slice;
            // Page 3 with 20 per page starts at index 40; of 45 entries it returns the last 5. A
            // page past the end gives an empty list with status 200. The product is computed in
            // qsizetype, wider than int on 64-bit platforms.
            for (qsizetype i = qsizetype(page - 1) * perPage; i < all.size() && slice.size() < perPage; ++i) {
                QJsonObject o = all.at(i).toObject();
                o.insert("connectedAt", isoAgo(o.take("hoursAgo").toDouble() * 3600));
                slice.append(o);
            }
            // total counts the whole history, not the slice, so a client can work out the number
            // of pages; page is the corrected value.
            return SimResponse::json(
                QJsonObject{{"connections", slice}, {"page", page}, {"total", all.size()}});
        });
    }

    SimResponse clearHistory(const SimRequest &r) {
        return withAccount(r, [](const SimAccount &, AccountSecurity &s) {
            // Only a flag: history then starts from an empty array and reports a total of 0.
            s.historyCleared = true;
            return SimResponse::json(QJsonObject{{"ok", true}});
        });
    }

    SimResponse stats(const SimRequest &r) {
        return withAccount(r, [this, &r](const SimAccount &, AccountSecurity &) {
            const QString period = r.queryItems().queryItemValue("period");
            // 0 marks a period that is not known, a missing one included, and leads to the 400.
            const int days = period == QLatin1String("week")      ? 7
                             : period == QLatin1String("month")   ? 30
                             : period == QLatin1String("3months") ? 90
                                                                  : 0;
            if (days == 0)
                return SimResponse::error(400, QStringLiteral("Periodo no valido"));
            const QJsonObject f = m_ctx->fixtureJson(QStringLiteral("stats.json")).toObject();
            const QJsonArray pattern = f.value("dailyPatternBytes").toArray();
            QJsonArray daily;
            qint64 total = 0;
            const QDate today = QDate::currentDate();
            for (int i = 0; i < days; ++i) {
                // The pattern repeats to fill the period: with 7 entries, day index 29 of a month
                // uses entry 29 % 7 = 1. The empty check also keeps the modulo from dividing by
                // zero.
                const qint64 bytes =
                    pattern.isEmpty() ? 0 : qint64(pattern.at(i % pattern.size()).toDouble());
                total += bytes;
                // Days run from oldest to newest and end today: for a week, i = 0 gives today
                // minus 6 and i = 6 gives today. Noon UTC keeps the calendar date the same in
                // zones less than twelve hours away.
                const QDateTime day(today.addDays(i - days + 1), QTime(12, 0), Qt::UTC);
                daily.append(QJsonObject{{"date", day.toString(Qt::ISODate)}, {"bytes", bytes}});
            }
            // The total is the sum of the listed days and grows with the period; the server
            // breakdown is the fixture's own and does not.
            return SimResponse::json(QJsonObject{{"dailyUsage", daily},
                                                 {"serverBreakdown", f.value("serverBreakdown")},
                                                 {"totalTrafficBytes", total}});
        });
    }

    SimContext *m_ctx = nullptr;
    // Keyed by the account's lower-cased email; entries are removed only by the reset handler.
    QHash<QString, AccountSecurity> m_state;
};

} // namespace

// The area is static because its routes keep its address; a local object would leave them dangling
// once this function returns.
void registerDashboardRoutes(SimContext &ctx) {
    // Lives as long as the process, like the context that holds its routes.
    static DashboardArea area;
    area.registerRoutes(ctx);
}
