/*
 * Turns each read, write and delete into one keychain job that a coroutine starts, awaits and then
 * judges by its error code. An operation first looks at m_fallback: once that exists, the memory
 * store answers and no further job is made. Otherwise the job ends in a plain result, in a switch
 * to memory followed by the same operation there, or in a SecureStoreException. The switch is
 * one-way, since nothing here resets the pointer.
 */
#include "data/services/keychain_secure_store.h"

#include <QPointer>

#include <qt6keychain/keychain.h>

#include <coroutine>

namespace {

const QString kTag = QStringLiteral("SECURE");

// Starts a keychain job and resumes when it has finished. The job deletes itself after its
// finished signal returns to the event loop, so the caller reads its results right after the
// co_await, before awaiting anything else.
struct JobAwaiter {
    QKeychain::Job *job;
    std::weak_ptr<int> storeAlive;
    // The job is not started until await_suspend(), so there is never a result to pick up without
    // suspending.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        // Connected before start(), so the signal cannot come before anyone listens. The job is
        // also the context object, so the connection ends with it.
        QObject::connect(
            job, &QKeychain::Job::finished, job,
            [handle, alive = storeAlive](QKeychain::Job *) {
                // A resumed body goes on to use m_fallback through the store's this pointer, so
                // with the store gone the coroutine stays suspended.
                if (!alive.expired())
                    handle.resume();
            },
            Qt::SingleShotConnection);
        job->start();
    }
    void await_resume() const noexcept {}
};

// Returns the job not yet started, so that write() can still set its text before the awaiter calls
// start().
template <typename JobT> JobT *makeJob(const QString &key) {
    auto *job = new JobT(QString::fromLatin1(KeychainSecureStore::kServiceName));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainSecureStore::KeychainSecureStore() = default;
KeychainSecureStore::~KeychainSecureStore() = default;

// Callers deal with NoError and EntryNotFound first, so only real failures get here. The three
// listed codes count as "no keychain"; any other code returns false and the caller throws.
bool KeychainSecureStore::fallBackIfUnavailable(int error, const QString &errorText) {
    switch (error) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        break;
    default:
        return false;
    }
    // Operations can overlap: two jobs may both start while there is no fallback and both fail.
    // The second then finds the store made by the first, keeps the values already in it, and still
    // returns true without logging again.
    if (!m_fallback) {
        m_fallback = std::make_unique<MemorySecureStore>();
        // The error text names the backend's problem only; keys and values never reach the log.
        DebugLog::instance().log(
            kTag,
            QStringLiteral("Llavero no disponible; los datos seguros se guardan solo en memoria "
                           "durante esta ejecucion"),
            QString::number(error) + QStringLiteral(": ") + errorText);
    }
    return true;
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    if (m_fallback)
        co_return co_await m_fallback->read(key);
    auto *job = makeJob<QKeychain::ReadPasswordJob>(key);
    JobAwaiter finished{job, m_alive}; // named: g++ 12 mishandles temporary awaiters
    co_await std::move(finished);
    // Everything needed is copied out of the job here, because the fallback path below awaits
    // again and the job may be deleted by then.
    const auto error = job->error();
    const QString text = job->textData();
    const QString errorText = job->errorString();
    if (error == QKeychain::NoError)
        co_return text;
    // A missing entry is an ordinary answer, not a failure, so it neither throws nor triggers the
    // switch to memory.
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    // A memory store made just now is empty, so this read gives none unless an overlapping
    // operation has already written the key there.
    if (fallBackIfUnavailable(error, errorText))
        co_return co_await m_fallback->read(key);
    throw SecureStoreException(QStringLiteral("Keychain read refused: ") + errorText, error);
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    if (m_fallback) {
        co_await m_fallback->write(key, value);
        co_return;
    }
    auto *job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    JobAwaiter finished{job, m_alive};
    co_await std::move(finished);
    const auto error = job->error();
    const QString errorText = job->errorString();
    if (error == QKeychain::NoError)
        co_return;
    // The value is written again to memory, so the caller's write succeeds for this run although
    // the keychain never took it.
    if (fallBackIfUnavailable(error, errorText)) {
        co_await m_fallback->write(key, value);
        co_return;
    }
    throw SecureStoreException(QStringLiteral("Keychain write refused: ") + errorText, error);
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    if (m_fallback) {
        co_await m_fallback->remove(key);
        co_return;
    }
    auto *job = makeJob<QKeychain::DeletePasswordJob>(key);
    JobAwaiter finished{job, m_alive};
    co_await std::move(finished);
    const auto error = job->error();
    const QString errorText = job->errorString();
    // Deleting a key that is not there counts as done, so a removal can be repeated without an
    // error.
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound)
        co_return;
    if (fallBackIfUnavailable(error, errorText)) {
        co_await m_fallback->remove(key);
        co_return;
    }
    throw SecureStoreException(QStringLiteral("Keychain delete refused: ") + errorText, error);
}
