#include "support/backend_sim.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QtDebug>

QByteArray BackendSim::Request::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Tells a header sent with an empty value from one not sent at all; header() returns empty bytes
// for both.
bool BackendSim::Request::hasHeader(const QByteArray &name) const {
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

BackendSim::BackendSim() : m_nam(std::make_unique<QNetworkAccessManager>()) {}

// m_dir is declared before m_process, so the directory is removed only after the process object is
// gone.
BackendSim::~BackendSim() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool BackendSim::start() {
    const QString portFile = m_dir.filePath("backend.port");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QORVANE_BACKEND_SIM), {"--port-file", portFile});
    if (!m_process.waitForStarted(5000)) {
        qWarning() << "backend sim did not start:" << m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            // The file may exist before its content does. toUShort() gives 0 for empty,
            // non-numeric or too large text ("70000"), so the loop tries again, while "54321" with
            // a newline is trimmed and accepted.
            m_port = file.readAll().trimmed().toUShort();
            if (m_port != 0)
                return true;
        }
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(10);
    }
    qWarning() << "backend sim gave no port";
    return false;
}

QUrl BackendSim::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

// Plain concatenation: the base ends at the port without a slash, so the argument must begin with
// one.
QUrl BackendSim::url(const QString &pathAndQuery) const {
    return QUrl(baseUrl().toString() + pathAndQuery);
}

QJsonValue BackendSim::control(const QByteArray &method, const QString &path, const QJsonObject &body) const {
    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QByteArray payload =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = m_nam->sendCustomRequest(request, method, payload);
    // Other pending events of the test are delivered while this loop runs, so its slots may fire
    // inside a control call. The timer belongs to the loop and dies with it, so a late timeout
    // cannot hit a loop that is gone.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    // A call that timed out has no error set yet, hence the separate isFinished() test.
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        qWarning() << "backend sim control call failed:" << method << path << reply->errorString() << answer;
    reply->deleteLater();
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    // An empty or invalid answer parses to a null document and comes back as an empty object,
    // which toArray() in readRequests() turns into an empty list.
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

void BackendSim::script(const QString &path, const Failure &failure) {
    QJsonObject o{{"path", path},
                  {"status", failure.status},
                  {"delayMs", failure.delayMs},
                  {"malformed", failure.malformed},
                  {"drop", failure.drop},
                  {"times", failure.times}};
    // Fields from here on are sent only when set. For the two byte counts -1 means unset, so 0 is
    // a real value and is sent.
    if (failure.chunked)
        o.insert("chunked", true);
    if (failure.cutAfter >= 0)
        o.insert("cutAfter", double(failure.cutAfter));
    if (failure.stallAfter >= 0)
        o.insert("stallAfter", double(failure.stallAfter));
    if (!failure.method.isEmpty())
        o.insert("method", QString::fromLatin1(failure.method));
    // An empty body that is set still goes out as an empty string, unlike an unset one. The bytes
    // must be valid UTF-8 to survive the trip through JSON.
    if (failure.body)
        o.insert("body", QString::fromUtf8(*failure.body));
    // Name and value pairs in an array keep the order and allow a repeated name, which an object
    // would merge.
    QJsonArray headers;
    for (const auto &[key, value] : failure.headers)
        headers.append(QJsonArray{QString::fromLatin1(key), QString::fromUtf8(value)});
    if (!headers.isEmpty())
        o.insert("headers", headers);
    control("POST", "/__control/script", o);
}

QList<BackendSim::Request> BackendSim::readRequests(const QString &path) const {
    QList<Request> out;
    for (const QJsonValue &v : control("GET", path).toArray()) {
        const QJsonObject o = v.toObject();
        Request r;
        r.method = o.value("method").toString().toLatin1();
        r.path = o.value("path").toString();
        r.query = o.value("query").toString();
        r.body = o.value("body").toString().toUtf8();
        for (const QJsonValue &h : o.value("headers").toArray())
            r.headers.append({h[0].toString().toLatin1(), h[1].toString().toUtf8()});
        out.append(r);
    }
    return out;
}

QList<BackendSim::Request> BackendSim::requests() const {
    return readRequests("/__control/requests");
}

QList<BackendSim::Request> BackendSim::requests(const QString &path) const {
    QList<Request> all = requests();
    // The whole path must match; the query is held in its own field and plays no part.
    all.removeIf([&](const Request &r) { return r.path != path; });
    return all;
}

QList<BackendSim::Request> BackendSim::unexpected() const {
    return readRequests("/__control/unexpected");
}

void BackendSim::reset() {
    control("POST", "/__control/reset");
}
