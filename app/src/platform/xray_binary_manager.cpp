#include "platform/xray_binary_manager.h"

#include "core/scope/app_scope.h"

QCoro::Task<std::optional<QString>> XrayBinaryManager::downloadAndExtract() {
    co_return std::nullopt;
}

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

std::unique_ptr<XrayBinaryManager> XrayBinaryManager::provide(AppScope &) {
    return std::make_unique<XrayBinaryManager>();
}
