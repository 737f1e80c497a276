#include "core/channel/channel_messenger.h"

#include "core/channel/local_socket_messenger.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
