#pragma once

// Helpers shared by the window benchmarks.
#include "core/config/endpoints.h"

#include <QFile>
#include <QHostAddress>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStringList>
#include <QTcpServer>

#include <memory>

#include <unistd.h>

namespace bench {

// Seconds since this process started, from /proc (covers loading the libraries too).
inline double secondsSinceStart() {
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    return uptime.readAll().split(' ').value(0).toDouble() - started;
}

// A loopback port that nothing listens on.
inline quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Every outside address at a closed loopback port: nothing leaves the machine.
inline std::unique_ptr<Endpoints> closedEndpoints(const QString &appSocket) {
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    auto e = std::make_unique<Endpoints>();
    e->backendBaseUrl = QUrl(base);
    e->webAppHost = QStringLiteral("127.0.0.1");
    e->engineSocket = appSocket + QStringLiteral(".engine");
    e->appSocket = appSocket;
    e->ipEchoUrl = QUrl(base + QStringLiteral("/ipecho"));
    e->ipEchoFallbackUrl = QUrl(base + QStringLiteral("/ip.json"));
    e->ipInfoPrimaryUrl = QUrl(base + QStringLiteral("/ipinfo"));
    e->ipInfoFallbackUrl = QUrl(base + QStringLiteral("/ipapi"));
    e->connectivityUrl = QUrl(base + QStringLiteral("/generate_204"));
    e->probeHost = QStringLiteral("localhost");
    e->probeTcpHost = QStringLiteral("127.0.0.1");
    e->probeTcpPort = QUrl(base).port();
    e->traceUrl = QUrl(base + QStringLiteral("/cdn-cgi/trace"));
    e->dohUrl = QUrl(base + QStringLiteral("/dns-query"));
    e->ipv6EchoUrl = QUrl(base + QStringLiteral("/ipv6"));
    e->speedTestUrl = QUrl(base + QStringLiteral("/speedtest/"));
    e->mapTilesUrl = base + QStringLiteral("/tiles/{style}/{z}/{x}/{y}@2x.png");
    e->storePageUrl = QUrl(base + QStringLiteral("/download"));
    e->siteUrl = QUrl(base);
    e->googleAuthorizeUrl = QUrl(base + QStringLiteral("/oauth/authorize"));
    e->googleTokenUrl = QUrl(base + QStringLiteral("/oauth/token"));
    return e;
}

// The baseline window: as large as the client's, one plain rectangle, nothing moving.
inline std::unique_ptr<QQuickView> bareWindow() {
    auto view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view->engine());
    component.setData("import QtQuick\nRectangle { color: \"#121218\" }\n", QUrl());
    QObject *root = component.create();
    if (!root)
        return nullptr;
    view->setContent(QUrl(), &component, root);
    view->setGeometry(100, 40, 1100, 720);
    return view;
}

// The first item named `name` in the tree under `item`.
inline QQuickItem *findItem(QQuickItem *item, const QString &name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The keystrokes of typing each word and erasing it again (the servers tab's benches).
inline QStringList keystrokes() {
    QStringList texts;
    for (const QString &word : {QStringLiteral("germany"), QStringLiteral("sin"), QStringLiteral("united 7"),
                                QStringLiteral("a")}) {
        for (int n = 1; n <= word.size(); ++n)
            texts << word.left(n);
        for (int n = int(word.size()) - 1; n >= 0; --n)
            texts << word.left(n);
    }
    return texts;
}

} // namespace bench
