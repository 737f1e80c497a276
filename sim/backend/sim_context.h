#pragma once

// The stand-in backend's routing table, fixtures and scripted failures.
//
// Each area of the backend lives in its own routes_<area>.cpp with one
// `void register<Area>Routes(SimContext &)`, listed once in main.cpp. A handler turns a recorded
// request into a response; the server writes it (after any scripted failure has had its say).

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <vector>

using SimHeaders = QList<QPair<QByteArray, QByteArray>>;

struct SimRequest {
    QByteArray method; // "GET", "POST", ...
    QString path;      // without the query
    QString query;     // raw query text, may be empty
    SimHeaders headers;
    QByteArray body;

    // Header names compare without regard to case; the first match wins.
    QByteArray header(const QByteArray &name) const;
    // The value of one cookie of the "Cookie" header(s), or nullopt.
    std::optional<QByteArray> cookie(const QByteArray &name) const;
    QUrlQuery queryItems() const { return QUrlQuery(query); }
    // The body as a JSON object; an empty object when it is not one.
    QJsonObject jsonBody() const;
    QJsonObject toJson() const;
};

struct SimResponse {
    int status = 200;
    SimHeaders headers;
    QByteArray body;
    // How the body goes out: chunked (no Content-Length), and/or only its first bytes before the
    // connection is closed (cutAfter) or held open without another byte (stallAfter); -1 = whole.
    bool chunked = false;
    qint64 cutAfter = -1;
    qint64 stallAfter = -1;

    static SimResponse json(const QJsonValue &value, int status = 200);
    static SimResponse raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static SimResponse empty(int status);
    // {"message": text} with the given status, the backend's usual error shape.
    static SimResponse error(int status, const QString &message);
    SimResponse &withHeader(const QByteArray &name, const QByteArray &value);
};

// A scripted answer for one path, set through POST /__control/script.
//   status     answer with this status instead of the route (0 = let the route answer)
//   delayMs    hold the answer this long before writing anything
//   body       answer body (with status, or alone to replace the route's body)
//   headers    extra response headers, e.g. Location for a redirect
//   malformed  answer a cut-off JSON body
//   drop       close the connection without answering
//   chunked    send the body chunked, without Content-Length
//   cutAfter   close the connection after this many body bytes
//   stallAfter send this many body bytes, then hold the connection open silently
//   times      how many requests it applies to; -1 = always
struct SimScript {
    QByteArray method; // empty = any
    QString path;
    int status = 0;
    int delayMs = 0;
    QByteArray body;
    bool hasBody = false;
    SimHeaders headers;
    bool malformed = false;
    bool drop = false;
    bool chunked = false;
    qint64 cutAfter = -1;
    qint64 stallAfter = -1;
    int times = 1;

    static std::optional<SimScript> fromJson(const QJsonObject &o, QString *error);
};

// An account of the sign-in area as the other areas see it.
struct SimAccount {
    QString email; // as registered
    QString name;
    QString planType;
    QString planName;
    QString subscriptionToken;
    QString credentialId;
};

// The sign-in area's accounts, for the areas that show or change one (the account pages). Every
// change is seen at once by the sign-in routes (a renamed user signs in under the new name).
class SimAccountDirectory {
public:
    virtual ~SimAccountDirectory() = default;
    // The account of the request's live session, or nullopt.
    virtual std::optional<SimAccount> accountOf(const SimRequest &request) const = 0;
    virtual void rename(const QString &email, const QString &name) = 0;
    virtual bool passwordMatches(const QString &email, const QString &password) const = 0;
    virtual void setPassword(const QString &email, const QString &password) = 0;
    // The account and every session of it are gone.
    virtual void remove(const QString &email) = 0;
};

class SimContext {
public:
    using Handler = std::function<SimResponse(const SimRequest &)>;

    explicit SimContext(QString fixturesDir);

    // Exact path. method "*" matches any method.
    void route(const QByteArray &method, const QString &path, Handler handler);
    // Every path that starts with prefix.
    void routePrefix(const QByteArray &method, const QString &prefix, Handler handler);
    // Called on POST /__control/reset so areas can drop their own state.
    void onReset(std::function<void()> fn) { m_resetHooks.push_back(std::move(fn)); }

    // The sign-in area tells the other areas whose session a request carries: the VPN credential
    // identifier of its account, or nullopt when the request has no live session.
    using SessionResolver = std::function<std::optional<QString>(const SimRequest &)>;
    void setSessionResolver(SessionResolver resolver) { m_sessionResolver = std::move(resolver); }
    bool hasSessionResolver() const { return bool(m_sessionResolver); }
    std::optional<QString> sessionCredential(const SimRequest &request) const {
        return m_sessionResolver ? m_sessionResolver(request) : std::nullopt;
    }

    // Set by the sign-in area; null when it is not registered.
    void setAccountDirectory(SimAccountDirectory *directory) { m_accounts = directory; }
    SimAccountDirectory *accountDirectory() const { return m_accounts; }

    // A fixture file's bytes (empty when missing; the miss is printed to stderr).
    QByteArray fixture(const QString &name) const;
    QJsonValue fixtureJson(const QString &name) const;

    // --- used by the server and the control area ---
    const Handler *find(const QByteArray &method, const QString &path) const;
    void record(const SimRequest &request, bool unexpected);
    std::optional<SimScript> takeScript(const SimRequest &request);
    void addScript(SimScript script) { m_scripts.push_back(std::move(script)); }
    QJsonArray requests() const { return m_requests; }
    QJsonArray unexpected() const { return m_unexpected; }
    void reset();

private:
    struct Route {
        QByteArray method;
        QString path;
        bool prefix = false;
        Handler handler;
    };
    QString m_fixturesDir;
    std::vector<Route> m_routes;
    std::vector<SimScript> m_scripts;
    std::vector<std::function<void()>> m_resetHooks;
    SessionResolver m_sessionResolver;
    SimAccountDirectory *m_accounts = nullptr;
    QJsonArray m_requests;
    QJsonArray m_unexpected;
};
