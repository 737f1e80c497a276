/*
 * Holds the country text trimmed, and signals only when the trimmed text differs from the current
 * one.
 */
#include "shared/providers/real_address.h"

std::unique_ptr<RealAddress> RealAddress::provide(AppScope &) {
    return std::make_unique<RealAddress>();
}

void RealAddress::setCountry(const QString &country) {
    const QString trimmed = country.trimmed();
    if (trimmed == m_country)
        return;
    m_country = trimmed;
    emit countryChanged();
}
