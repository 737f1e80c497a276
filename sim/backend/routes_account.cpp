// The backend's account area: the signed-in person's profile, plan and traffic, devices and
// notifications, and the name change, password change and account deletion.
//
//   GET    /api/extension/status            Authorization: Bearer <the account's subscription token>
//                                           -> 200 {user{name,email}, subscription{planName, expiresAt,
//                                              trafficUsed, trafficLimit}, referralCode, loyaltyPoints,
//                                              loyaltyLevel, referrals}; 401 without it
//   GET    /api/dashboard/account           -> 200 {name, email, referralCode, loyaltyPoints,
//                                              loyaltyLevel, planName, planExpiry, trafficUsedBytes,
//                                              trafficLimitBytes, referrals} (the flat form)
//   PATCH  /api/dashboard/account           {name} -> 200 {ok} | 400 {message} for a blank name
//   POST   /api/dashboard/account/password  {currentPassword, newPassword} -> 200 {ok}
//                                           | 400 {message} wrong current password | 422 {message}
//                                           new password shorter than 8
//   DELETE /api/dashboard/account/delete    -> 200 {ok}; the account and its sessions are gone
//   GET    /api/dashboard/devices           -> 200 {devices: [...]}
//   GET    /api/dashboard/notifications     -> 200 {notifications: [...]}
//
// Every route needs a live session of the sign-in area (401 {message} otherwise). The demo
// account has a full profile (Gold, Premium with 100 GiB, 3 referrals, 2 devices); other accounts
// get a plain one from their plan. Shapes and failures (bare lists, null, wrong kinds, a status, a
// delay) come from POST /__control/script with a body.

#include "sim_context.h"
#include "sim_demo.h"

#include <QDateTime>

namespace {

constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// Timestamp in UTC with milliseconds, offset from the moment of the call. Negative values lie in
// the past: isoIn(-3600) is one hour ago.
QString isoIn(qint64 seconds) {
    return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODateWithMs);
}

// The part of an account's data that this area makes up itself. Name and e-mail are not here: they
// come from the SimAccount of each request, so a rename needs no update of a stored profile.
struct Profile {
    QString referralCode;
    int loyaltyPoints = 0;
    QString loyaltyLevel;
    QString planName;
    QString expiresAt; // empty: no expiry
    qint64 trafficUsed = 0;
    qint64 trafficLimit = -1; // -1: no limit
    QJsonArray referrals;
    QJsonArray devices;
    QJsonArray notifications;
};

// All times are relative to the moment the profile is built. profileOf keeps the result, so they
// then stay fixed across requests until a reset.
Profile demoProfile() {
    Profile p;
    p.referralCode = QStringLiteral("QORDEMO24");
    p.loyaltyPoints = 1250;
    p.loyaltyLevel = QStringLiteral("Gold");
    p.planName = QStringLiteral("Premium");
    // 23 days and 5 hours ahead: 1987200 + 18000 = 2005200 seconds.
    p.expiresAt = isoIn(23 * 86400 + 5 * 3600);
    // 37.5 GiB, or 40265318400 bytes. Half a GiB is added as an integer so that no floating point
    // is involved. Against the 100 GiB limit this is 37.5 %, which the "more than a third"
    // notification below relies on.
    p.trafficUsed = 37 * kGiB + kGiB / 2;
    p.trafficLimit = 100 * kGiB;
    // The last entry names its address "email" where the other two use "maskedEmail", so a reader
    // of this list meets both keys.
    p.referrals = {
        QJsonObject{
            {"maskedEmail", "an***@mail.test"}, {"status", "completed"}, {"createdAt", isoIn(-40 * 86400)}},
        QJsonObject{
            {"maskedEmail", "lu***@mail.test"}, {"status", "completed"}, {"createdAt", isoIn(-12 * 86400)}},
        QJsonObject{{"email", "pe***@mail.test"}, {"status", "pending"}, {"createdAt", isoIn(-2 * 86400)}},
    };
    // serverId is a string in the first device and a number in the second, so a client has to
    // accept both kinds.
    p.devices = {
        QJsonObject{{"id", "dev-1"},
                    {"deviceName", "Portátil de casa"},
                    {"status", "active"},
                    {"serverId", "es-mad-1"}},
        QJsonObject{{"id", "dev-2"}, {"deviceName", "Teléfono"}, {"status", "active"}, {"serverId", 7}},
    };
    p.notifications = {
        QJsonObject{{"id", "n-1"},
                    {"title", "Bienvenido"},
                    {"message", "Tu plan Premium está activo."},
                    {"type", "info"},
                    {"read", true},
                    {"createdAt", isoIn(-3 * 86400)}},
        QJsonObject{{"id", "n-2"},
                    {"title", "Tráfico"},
                    {"message", "Has usado más de un tercio de tu tráfico."},
                    {"type", "traffic"},
                    {"read", false},
                    {"createdAt", isoIn(-3600)}},
    };
    return p;
}

// Profile for accounts other than the demo one. Only the plan name and type come from the account;
// points, used traffic and the lists keep their zero or empty defaults.
Profile plainProfile(const SimAccount &a) {
    Profile p;
    p.loyaltyLevel = QStringLiteral("Bronze");
    p.planName = a.planName;
    // Only the type "free" goes without an expiry; a "trial" account, as sign-up creates it, runs
    // out seven days after its profile is built.
    if (a.planType != QLatin1String("free"))
        p.expiresAt = isoIn(7 * 86400);
    p.trafficLimit = 10 * kGiB;
    return p;
}

// Answers the account routes from two sources: the account directory, which owns accounts,
// sessions and passwords, and m_profiles, which holds the generated remainder. Each handler goes
// through withAccount first and so runs only for a live session.
class AccountArea {
public:
    void registerRoutes(SimContext &ctx) {
        // The handlers reach the account directory through this pointer, so it is set before any
        // route exists.
        m_ctx = &ctx;
        ctx.route("GET", "/api/extension/status", [this](const SimRequest &r) { return status(r); });
        ctx.route("GET", "/api/dashboard/account", [this](const SimRequest &r) { return account(r); });
        ctx.route("PATCH", "/api/dashboard/account", [this](const SimRequest &r) { return rename(r); });
        ctx.route("POST", "/api/dashboard/account/password",
                  [this](const SimRequest &r) { return changePassword(r); });
        ctx.route("DELETE", "/api/dashboard/account/delete",
                  [this](const SimRequest &r) { return remove(r); });
        ctx.route("GET", "/api/dashboard/devices", [this](const SimRequest &r) {
            return withAccount(r, [this](const SimAccount &a) {
                return SimResponse::json(QJsonObject{{"devices", profileOf(a).devices}});
            });
        });
        ctx.route("GET", "/api/dashboard/notifications", [this](const SimRequest &r) {
            return withAccount(r, [this](const SimAccount &a) {
                return SimResponse::json(QJsonObject{{"notifications", profileOf(a).notifications}});
            });
        });
        // Dropping the profiles makes the next request rebuild them, with times counted from then.
        ctx.onReset([this] { m_profiles.clear(); });
    }

private:
    // Common gate of all routes here. The directory is looked up per request, not at registration,
    // so the order in which the areas register does not matter for it. No directory or no session
    // gives 401 without calling answer; inside answer the directory is therefore known to exist
    // and is used without a null check.
    template <typename F> SimResponse withAccount(const SimRequest &r, F answer) {
        SimAccountDirectory *directory = m_ctx->accountDirectory();
        const std::optional<SimAccount> a = directory ? directory->accountOf(r) : std::nullopt;
        if (!a)
            return SimResponse::error(401, QStringLiteral("Unauthorized"));
        return answer(*a);
    }

    // Returns the stored profile, building it on first use. The plan name is copied at that point
    // and not refreshed afterwards. The reference points into the hash, so use it before anything
    // inserts or removes an entry; the callers copy what they need into JSON at once.
    Profile &profileOf(const SimAccount &a) {
        const QString key = a.email.toLower();
        auto it = m_profiles.find(key);
        // The key is already lower case, so kDemoEmail must be written in lower case for the demo
        // profile to be chosen.
        if (it == m_profiles.end())
            it = m_profiles.insert(key, key == QLatin1String(simdemo::kDemoEmail) ? demoProfile()
                                                                                  : plainProfile(a));
        return *it;
    }

    // Needs two proofs: a live session, checked by withAccount, and the account's subscription
    // token as bearer. As the Authorization header is taken by the subscription token, the session
    // has to come in a cookie.
    SimResponse status(const SimRequest &r) {
        return withAccount(r, [&](const SimAccount &a) {
            const QByteArray bearer = r.header("Authorization");
            // An account with no subscription token is refused outright; otherwise a header of
            // just "Bearer " would match it.
            if (a.subscriptionToken.isEmpty() || bearer != "Bearer " + a.subscriptionToken.toUtf8())
                return SimResponse::error(401, QStringLiteral("Invalid subscription token"));
            const Profile &p = profileOf(a);
            QJsonObject subscription{{"planName", p.planName}, {"trafficUsed", p.trafficUsed}};
            // A missing expiry or limit is sent as an explicit null here, while the flat form in
            // account() leaves the key out.
            subscription.insert("expiresAt", p.expiresAt.isEmpty() ? QJsonValue() : QJsonValue(p.expiresAt));
            subscription.insert("trafficLimit",
                                p.trafficLimit < 0 ? QJsonValue() : QJsonValue(p.trafficLimit));
            return SimResponse::json(QJsonObject{{"user", QJsonObject{{"name", a.name}, {"email", a.email}}},
                                                 {"subscription", subscription},
                                                 {"referralCode", p.referralCode},
                                                 {"loyaltyPoints", p.loyaltyPoints},
                                                 {"loyaltyLevel", p.loyaltyLevel},
                                                 {"referrals", p.referrals}});
        });
    }

    SimResponse account(const SimRequest &r) {
        return withAccount(r, [&](const SimAccount &a) {
            const Profile &p = profileOf(a);
            QJsonObject body{{"name", a.name},
                             {"email", a.email},
                             {"referralCode", p.referralCode},
                             {"loyaltyPoints", p.loyaltyPoints},
                             {"loyaltyLevel", p.loyaltyLevel},
                             {"planName", p.planName},
                             {"trafficUsedBytes", p.trafficUsed},
                             {"referrals", p.referrals}};
            // No expiry and no limit are expressed by absent keys. A limit of 0 is still sent, as
            // only negative values mean unlimited.
            if (!p.expiresAt.isEmpty())
                body.insert("planExpiry", p.expiresAt);
            if (p.trafficLimit >= 0)
                body.insert("trafficLimitBytes", p.trafficLimit);
            return SimResponse::json(body);
        });
    }

    // The new name goes to the directory alone. The SimAccount at hand is a copy and keeps the old
    // name; the next request sees the new one.
    SimResponse rename(const SimRequest &r) {
        return withAccount(r, [&](const SimAccount &a) {
            const QJsonValue name = r.jsonBody().value("name");
            // Trimming serves only the blank test: "   " is refused, while an accepted name is
            // stored as it was sent.
            if (!name.isString() || name.toString().trimmed().isEmpty())
                return SimResponse::error(400, QStringLiteral("El nombre es obligatorio"));
            m_ctx->accountDirectory()->rename(a.email, name.toString());
            return SimResponse::json(QJsonObject{{"ok", true}});
        });
    }

    // The current password is checked before the new one, so a request wrong in both gets 400, not
    // 422. Existing sessions stay alive after the change.
    SimResponse changePassword(const SimRequest &r) {
        return withAccount(r, [&](const SimAccount &a) {
            const QJsonObject body = r.jsonBody();
            SimAccountDirectory *directory = m_ctx->accountDirectory();
            // A missing or non-string field reads as an empty string, which the directory does not
            // accept as a match.
            if (!directory->passwordMatches(a.email, body.value("currentPassword").toString()))
                return SimResponse::error(400, QStringLiteral("La contraseña actual es incorrecta"));
            const QString next = body.value("newPassword").toString();
            // Seven characters are refused, eight pass; the current password is not compared with
            // the new one.
            if (next.size() < 8)
                return SimResponse::error(
                    422, QStringLiteral("La nueva contraseña debe tener al menos 8 caracteres"));
            directory->setPassword(a.email, next);
            return SimResponse::json(QJsonObject{{"ok", true}});
        });
    }

    SimResponse remove(const SimRequest &r) {
        return withAccount(r, [&](const SimAccount &a) {
            // Without this, a later account under the same e-mail would inherit the deleted one's
            // profile. The order of the two removals is free, because the e-mail is read from a
            // copy of the account.
            m_profiles.remove(a.email.toLower());
            m_ctx->accountDirectory()->remove(a.email);
            return SimResponse::json(QJsonObject{{"ok", true}});
        });
    }

    SimContext *m_ctx = nullptr;
    QHash<QString, Profile> m_profiles; // by lower-case e-mail
};

} // namespace

void registerAccountRoutes(SimContext &ctx) {
    // Lives as long as the process, like the context that holds its routes.
    static AccountArea area;
    area.registerRoutes(ctx);
}
