/*
 * Fulfils the widget calls with an empty update: its parameters stay unnamed because they are
 * unused, and clearing is an update with isConnected false.
 */
#include "platform/android_widget_service.h"

void AndroidWidgetService::updateWidgetState(bool, const std::optional<QString> &,
                                             const std::optional<QString> &, const std::optional<QString> &) {
}

void AndroidWidgetService::clearWidgetState() {
    updateWidgetState(false);
}

std::unique_ptr<AndroidWidgetService> AndroidWidgetService::provide(AppScope &) {
    return std::make_unique<AndroidWidgetService>();
}
