#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

class QTcpServer;
class QTcpSocket;

// A one-shot HTTP listener on 127.0.0.1 that receives the browser's redirect at the end of an OAuth
// authorization. It answers the browser a short page and reports the first redirect to its
// callback path; other paths (a favicon request) get 404 and are otherwise ignored.
//
//   Waiting  ── callback with matching state and a code ──▶ Finished(Code)
//            ── callback with error=access_denied ───────▶ Finished(Cancelled)
//            ── callback with another error or no code ──▶ Finished(Failed)
//            ── callback whose state does not match ─────▶ Finished(StateMismatch)
//            ── cancel() (person, time-out) ─────────────▶ Finished(Cancelled)
class LoopbackRedirectListener : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Waiting, Code, Cancelled, Failed, StateMismatch };

    LoopbackRedirectListener(QString expectedState, QObject *parent = nullptr);
    ~LoopbackRedirectListener() override;

    // Listens on 127.0.0.1 only, on a free port. False when no port could be opened.
    bool listen();
    QUrl redirectUri() const { return m_redirectUri; }

    Outcome outcome() const { return m_outcome; }
    bool isFinished() const { return m_outcome != Outcome::Waiting; }
    QString code() const { return m_code; }
    // The OAuth error code of a Failed outcome (never shown to the person).
    QString errorCode() const { return m_errorCode; }

    void cancel();

signals:
    void finished();

private:
    static constexpr qsizetype kMaxRequestBytes = 16 * 1024;
    static constexpr int kReplyGraceMs = 5000;
    static constexpr const char *kCallbackPath = "/callback";

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handleRequestLine(QTcpSocket *socket, const QByteArray &line);
    void reply(QTcpSocket *socket, int status, const QString &message);
    void finish(Outcome outcome);

    QString m_expectedState;
    QTcpServer *m_server = nullptr;
    QUrl m_redirectUri;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    Outcome m_outcome = Outcome::Waiting;
    QString m_code;
    QString m_errorCode;
};
