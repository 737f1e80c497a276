#include "support/engine_sim.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

bool EngineSim::start(const QJsonObject &script) {
    m_socket = m_dir.filePath(QStringLiteral("engine.sock"));
    QStringList args{QStringLiteral("--socket"), m_socket};
    if (!script.isEmpty()) {
        const QString path = m_dir.filePath(QStringLiteral("script.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QJsonDocument(script).toJson());
        // Closed before the launch so that the process finds the whole script on disk.
        file.close();
        args << QStringLiteral("--script") << path;
    } else {
        args << QStringLiteral("--demo");
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QORVANE_ENGINE_SIM), args);
    if (!m_process.waitForStarted(5000))
        return false;
    // A started process may not be listening yet, so success also needs the socket file.
    return QTest::qWaitFor([this] { return QFile::exists(m_socket); }, 5000);
}

void EngineSim::kill() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}
