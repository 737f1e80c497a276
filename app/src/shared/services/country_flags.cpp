/*
 * Creates the instance with new, since make_unique cannot reach the protected constructor.
 */
#include "shared/services/country_flags.h"

#include "core/scope/app_scope.h"

std::unique_ptr<CountryFlags> CountryFlags::provide(AppScope &) {
    return std::unique_ptr<CountryFlags>(new CountryFlags());
}
