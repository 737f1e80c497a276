/*
 * Holds the download state that QML binds to; the setters store and signal only when a value
 * really changes, so bindings are not run again for nothing.
 */
#include "platform/xray_binary_manager.h"

#include "core/scope/app_scope.h"

QCoro::Task<std::optional<QString>> XrayBinaryManager::downloadAndExtract() {
    co_return std::nullopt;
}

// The handle goes first, so slots run by the signals below already find no download. The last
// error is left alone; clearError() removes it.
void XrayBinaryManager::cancelDownload() {
    m_download.reset();
    if (m_downloading) {
        m_downloading = false;
        emit downloadingChanged();
    }
    if (m_progress != 0.0) {
        m_progress = 0.0;
        emit progressChanged();
    }
}

void XrayBinaryManager::setProgress(double progress) {
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

void XrayBinaryManager::setDownloading(bool downloading) {
    if (downloading == m_downloading)
        return;
    m_downloading = downloading;
    emit downloadingChanged();
}

void XrayBinaryManager::setError(std::optional<QString> error) {
    if (error == m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

std::unique_ptr<XrayBinaryManager> XrayBinaryManager::provide(AppScope &) {
    return std::make_unique<XrayBinaryManager>();
}
