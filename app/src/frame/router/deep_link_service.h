#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>

class AppScope;
class Clock;
class Router;
class QLocalServer;
class QLocalSocket;
class QQmlEngine;
class QJSEngine;

// Links into the app: the one given on the command line (the "initial route") and those that a
// second start forwards over the app's local socket, the deep-link channel
// "com.qorvane.deeplink". Each is mapped by DeepLink::toPath and handed to the router, whose
// redirect then applies as for any navigation; anything unmapped is ignored without a message.
//
// On the socket every frame is a channel call (see ChannelFrame):
//   second start -> first:  {"id": 1, "method": "onDeepLink", "args": {"link": text or null}}
//   first -> second start:  {"id": 1, "result": null}   (for every call, whatever its method)
// Only "onDeepLink" acts. A broken frame closes that connection. The socket lives in the
// per-user runtime directory and accepts only this user. Even so its input is bounded: at most
// kMaxConnections at once (more are closed at once), frames of at most kMaxFrameBytes, and a
// connection silent for kIdleLimit is closed.
class DeepLinkService : public QObject {
    Q_OBJECT
public:
    static constexpr auto kChannel = "com.qorvane.deeplink";
    static constexpr auto kMethod = "onDeepLink";
    static constexpr int kMaxConnections = 4;
    static constexpr quint32 kMaxFrameBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds kIdleLimit{5000};

    DeepLinkService(Router &router, QString webAppHost, Clock &clock, QObject *parent = nullptr);
    // On the system clock.
    DeepLinkService(Router &router, QString webAppHost, QObject *parent = nullptr);
    ~DeepLinkService() override;

    static std::unique_ptr<DeepLinkService> provide(AppScope &scope);

    void setInitialLink(const QString &link) { m_initialLink = link; }
    QString initialLink() const { return m_initialLink; }

    // After the first frame: sends the command-line link (if any) to the router, once.
    Q_INVOKABLE void handleInitialLink();
    // One "onDeepLink" call: maps the link and navigates.
    void onDeepLink(const QString &link);

    // Starts answering on the socket; false when it cannot (a bad path). A socket file left by a
    // run that ended without removing it is taken over, so call this only when nobody answers
    // there (isAnswered).
    bool listen(const QString &socketPath);
    // Whether a running instance answers on the socket.
    static QCoro::Task<bool> isAnswered(QString socketPath,
                                        std::chrono::milliseconds limit = std::chrono::milliseconds(500));

    // A second start: hands `link` to the instance listening at `socketPath`. True when that
    // instance answered, so this one can end.
    static QCoro::Task<bool> forward(QString socketPath, QString link,
                                     std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

    // Connections being served now.
    int openConnections() const { return m_open; }

private:
    void serve(QLocalSocket *socket);

    std::unique_ptr<Clock> m_ownClock;
    Clock &m_clock;
    int m_open = 0;
    Router &m_router;
    QString m_webAppHost;
    QString m_initialLink;
    bool m_initialHandled = false;
    QLocalServer *m_server = nullptr;
};
