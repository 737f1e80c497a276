#pragma once

#include "sim_context.h"

#include <QAbstractHttpServer>

class QTcpSocket;

// Serves the routes of a SimContext. Responses are written straight to the socket (and the
// connection closed after each), so a scripted answer can be held back or the connection dropped
// without the request object having to outlive the call.
class SimServer : public QAbstractHttpServer {
public:
    explicit SimServer(SimContext &context, QObject *parent = nullptr);

    static bool isControlPath(const QString &path) { return path.startsWith(QLatin1String("/__control/")); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    SimContext &m_context;
};
