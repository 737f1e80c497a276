#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The stand-in engine (`qorvane-engine-sim`) on a socket in a private temporary directory: the
// demo engine, or one playing a script (format in sim/engine/scenario.h). Killed when destroyed.
class EngineSim {
public:
    bool start(const QJsonObject &script = {});
    void kill();
    ~EngineSim() { kill(); }
    QString socket() const { return m_socket; }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_process;
};
