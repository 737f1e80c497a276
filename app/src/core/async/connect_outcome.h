#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>

// Awaits a socket's connect already under way and answers whether it connected: resumes on the
// first of "connected", a socket error, or the limit. QCoro's own connect waits listen for
// "connected" only, so a refused connect would hold the caller for its whole limit. Works for any
// socket with `connected` and `errorOccurred` signals (local or TCP).
//
// Keep it a named object: g++ 12 mishandles the lifetime of temporary awaiters that hold state.
template <typename Socket> struct ConnectOutcome {
    Socket &socket;
    std::chrono::milliseconds limit;
    std::shared_ptr<QTimer> timer = std::make_shared<QTimer>();
    bool connected = false;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto resumed = std::make_shared<bool>(false);
        QTimer *t = timer.get();
        auto finish = [this, h, resumed, t](bool ok) {
            if (*resumed)
                return;
            *resumed = true;
            connected = ok;
            t->stop();
            QObject::disconnect(&socket, nullptr, t, nullptr);
            QObject::disconnect(t, nullptr, t, nullptr);
            // Resume outside the emitting signal, so the socket is not torn down inside its own emit.
            QTimer::singleShot(0, [h] { h.resume(); });
        };
        QObject::connect(&socket, &Socket::connected, t, [finish] { finish(true); });
        QObject::connect(&socket, &Socket::errorOccurred, t, [finish] { finish(false); });
        QObject::connect(t, &QTimer::timeout, t, [finish] { finish(false); });
        t->setSingleShot(true);
        t->start(limit);
    }
    bool await_resume() const noexcept { return connected; }
};
