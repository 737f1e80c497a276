#include "core/router/session_source.h"

#include "core/errors/unimplemented_error.h"
#include "core/scope/app_scope.h"

std::unique_ptr<SessionSource> SessionSource::provide(AppScope &) {
    throw UnimplementedError(QStringLiteral("session source not wired"));
}
