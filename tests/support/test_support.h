#pragma once

#include <QCoroTask>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>

namespace testdetail {
// Lets the event loop turn once; QCoro::waitFor hangs on a task that is already finished, so
// runTask always suspends at least once before awaiting.
struct YieldToLoop {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        QTimer::singleShot(0, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};
// QCoro::waitFor never returns when the awaited task throws, so the failure is carried out as a
// value and rethrown here.
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> &value, std::exception_ptr &error) {
    co_await YieldToLoop{};
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
}
inline QCoro::Task<> captureVoid(QCoro::Task<void> task, std::exception_ptr &error) {
    co_await YieldToLoop{};
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}
} // namespace testdetail

// Runs a task to its end inside a test (spins a nested event loop); rethrows its failure.
template <typename T> T runTask(QCoro::Task<T> task) {
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> value;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(testdetail::captureVoid(std::move(task), error));
    } else {
        QCoro::waitFor(testdetail::capture(std::move(task), value, error));
    }
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

// A loopback port that nothing listens on.
inline quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
