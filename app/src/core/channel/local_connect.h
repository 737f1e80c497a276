#pragma once

#include <QString>

#include <QCoroTask>

#include <chrono>

class QLocalSocket;

// Connects `socket` to the local socket at `path` and answers whether it is connected. It answers
// false at once when no socket file is there or the connect fails (nobody listening, not a
// socket), and otherwise after at most `limit`. QCoro's own connect wait resumes only on success,
// so a refused connect would hold start-up for the whole limit.
QCoro::Task<bool> connectLocalSocket(QLocalSocket &socket, QString path, std::chrono::milliseconds limit);
