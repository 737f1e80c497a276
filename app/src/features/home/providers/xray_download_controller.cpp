/*
 * Runs the engine download for its sheet and reports one ending, succeeded or cancelled, while
 * failures stay on screen for a retry. Progress and errors are read live from the manager, whose
 * signals are forwarded as changed(). The manager is held weakly, so the getters still answer once
 * it is gone.
 */
#include "features/home/providers/xray_download_controller.h"

#include "core/async/spawn.h"
#include "core/l10n/app_strings.h"
#include "platform/xray_binary_manager.h"

XrayDownloadController::XrayDownloadController(XrayBinaryManager &manager, QObject *parent)
    : QObject(parent), m_manager(&manager) {
    connect(&manager, &XrayBinaryManager::progressChanged, this, &XrayDownloadController::changed);
    connect(&manager, &XrayBinaryManager::errorChanged, this, &XrayDownloadController::changed);
}

double XrayDownloadController::progress() const {
    return m_manager ? m_manager->progress() : 0.0;
}

bool XrayDownloadController::hasError() const {
    return m_ownError.has_value() || (m_manager && m_manager->hasError());
}

QString XrayDownloadController::errorText() const {
    if (m_manager && m_manager->hasError())
        return m_manager->error();
    return m_ownError.value_or(QString());
}

QString XrayDownloadController::captionFor(double progress) {
    // A progress of 0.429 reads "42%", and 0.004 already reads "0%" instead of the connecting
    // text.
    if (progress > 0.0)
        return QString::number(int(progress * 100)) + QLatin1Char('%');
    return AppStrings::get(QStringLiteral("downloadConnecting"));
}

void XrayDownloadController::start() {
    if (m_started || m_closed || !m_manager)
        return;
    m_started = true;
    spawn(run(), QStringLiteral("VPN"));
}

void XrayDownloadController::retry() {
    if (m_closed)
        return;
    // start() ignores calls while m_started is set, and a failed run leaves it set, so it is
    // cleared here first.
    m_started = false;
    m_ownError.reset();
    if (m_manager)
        m_manager->clearError();
    emit changed();
    start();
}

void XrayDownloadController::cancel() {
    if (m_closed)
        return;
    // Set before cancelling, so that run(), when it resumes, stops instead of reporting a failure
    // or a success.
    m_closed = true;
    if (m_manager)
        m_manager->cancelDownload();
    emit cancelled();
}

QCoro::Task<> XrayDownloadController::run() {
    // The controller may be destroyed during the download; self is tested before m_closed because
    // reading a member would then be invalid.
    QPointer<XrayDownloadController> self(this);
    auto download = m_manager->downloadAndExtract();
    const std::optional<QString> path = co_await std::move(download);
    if (!self || m_closed)
        co_return;
    if (path && !path->isEmpty()) {
        // Makes a later cancel() do nothing, so cancelled() cannot follow succeeded().
        m_closed = true;
        emit succeeded(*path);
        co_return;
    }
    // Nothing more will come of this download: say so, and let retry start another.
    if (!(m_manager && m_manager->hasError())) {
        m_ownError = AppStrings::get(QStringLiteral("errorGeneric"));
        emit changed();
    }
}
