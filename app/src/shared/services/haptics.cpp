/*
 * Creates the scope's instance, whose play() ignores the requested kind.
 */
#include "shared/services/haptics.h"

#include "core/scope/app_scope.h"

std::unique_ptr<Haptics> Haptics::provide(AppScope &) {
    return std::unique_ptr<Haptics>(new Haptics());
}

void Haptics::play(Kind) {}
