#include "core/channel/channel_messenger.h"

#include "core/channel/local_socket_messenger.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"

std::unique_ptr<ChannelMessenger> ChannelMessenger::provide(AppScope &scope) {
    return std::make_unique<LocalSocketMessenger>(scope.get<Endpoints>().engineSocket);
}
