#pragma once

#include "core/channel/local_socket_messenger.h"
#include "core/channel/method_channel.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A JSON object written in a test, as CBOR (the stand-in's scripts).
inline QCborValue fromJson(const char *json) {
    // Malformed JSON aborts the whole test program, since it is a mistake in the test itself. A
    // top-level array is not an error but yields an empty map.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in test: %s", qPrintable(error.errorString()));
    return QCborValue::fromJsonValue(doc.object());
}

// One stand-in engine process on a private socket, plus a control connection to script it.
class EngineSim {
public:
    EngineSim() : m_socketPath(m_dir.path() + QStringLiteral("/engine/engine.sock")) {}
    ~EngineSim() { stop(); }

    bool start(const QStringList &extra = {}) {
        QFile::remove(m_socketPath); // a killed engine leaves its socket file behind
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QORVANE_ENGINE_SIM), QStringList{"--socket", m_socketPath} + extra);
        if (!m_process.waitForStarted(5000))
            return false;
        // The old file was removed above, so a file seen here was made by the new process.
        return QTest::qWaitFor([&] { return QFile::exists(m_socketPath); }, 5000);
    }
    // Leaves the control channel in place, so a later control() uses the same one; stop() drops
    // it.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void stop() {
        m_control.reset();
        if (m_process.state() != QProcess::NotRunning)
            kill();
    }

    const QString &socketPath() const { return m_socketPath; }
    QString dir() const { return m_dir.path(); }

    QCborValue control(const QString &method, const QCborValue &args = QCborValue(nullptr)) {
        // The channel refers to the messenger, so the messenger is made first. It is replaced only
        // when no channel is left to use it.
        if (!m_control) {
            m_controlMessenger = std::make_unique<LocalSocketMessenger>(m_socketPath);
            m_control =
                std::make_unique<MethodChannel>(*m_controlMessenger, QStringLiteral("com.qorvane.vpn"));
        }
        // Anything but a map, such as the default null, is sent as no arguments.
        std::optional<QCborMap> map;
        if (args.isMap())
            map = args.toMap();
        return runTask(m_control->invokeMethod(method, map));
    }
    // A failed QCOMPARE marks the test as failed but returns only from this helper, so the calling
    // test function goes on.
    void script(const char *json) { QCOMPARE(control("__script", fromJson(json)), QCborValue(true)); }
    QCborArray calls() { return control("__calls").toArray(); }
    QList<QCborMap> callsOf(const QString &method) {
        QList<QCborMap> out;
        for (const QCborValue &entry : calls()) {
            if (entry.toMap().value(QStringLiteral("method")).toString() == method)
                out << entry.toMap();
        }
        return out;
    }
    int framesOf(const QString &kind) {
        int n = 0;
        // The comparison counts as 1 or 0; an entry without a "frame" text compares as empty.
        for (const QCborValue &entry : calls())
            n += entry.toMap().value(QStringLiteral("frame")).toString() == kind;
        return n;
    }

private:
    QTemporaryDir m_dir;
    QString m_socketPath;
    QProcess m_process;
    std::unique_ptr<LocalSocketMessenger> m_controlMessenger;
    std::unique_ptr<MethodChannel> m_control;
};
