#pragma once

// Starts qorvane-backend-sim on a free loopback port for one test and drives its control API.
// Calls are synchronous (they spin a local event loop); use them from test code only.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

class BackendSim {
public:
    struct Request {
        QByteArray method;
        QString path;
        QString query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // First header of that name, compared without regard to case; empty when absent.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
    };

    // One scripted answer for a path; see routes_control.cpp in sim/backend.
    struct Failure {
        int status = 0; // 0: the route answers (useful with delayMs alone)
        int delayMs = 0;
        std::optional<QByteArray> body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool malformed = false; // a cut-off JSON body
        bool drop = false;      // close the connection without answering
        bool chunked = false;   // body sent chunked, without Content-Length
        qint64 cutAfter = -1;   // close after this many body bytes
        qint64 stallAfter = -1; // send this many body bytes, then stay silent
        int times = 1;          // -1: always
        QByteArray method;      // empty: any method

        static Failure withStatus(int status, int times = 1) {
            Failure f;
            f.status = status;
            f.times = times;
            return f;
        }
        static Failure dropped(int times = 1) {
            Failure f;
            f.drop = true;
            f.times = times;
            return f;
        }
        static Failure delayed(int ms, int times = 1) {
            Failure f;
            f.delayMs = ms;
            f.times = times;
            return f;
        }
    };

    BackendSim();
    ~BackendSim();
    BackendSim(const BackendSim &) = delete;
    BackendSim &operator=(const BackendSim &) = delete;

    // Starts the process and waits for its port (up to 10 s). False (with a warning) on failure.
    bool start();
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    QUrl url(const QString &pathAndQuery) const;

    void script(const QString &path, const Failure &failure);
    QList<Request> requests() const;
    QList<Request> requests(const QString &path) const; // only those for this path
    QList<Request> unexpected() const;
    void reset();

    // Any control call, for areas that add their own; returns the parsed JSON body.
    QJsonValue control(const QByteArray &method, const QString &path, const QJsonObject &body = {}) const;

private:
    QList<Request> readRequests(const QString &path) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};
