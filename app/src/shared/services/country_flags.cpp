#include "shared/services/country_flags.h"

#include "core/scope/app_scope.h"

namespace {
// 'A' + this is REGIONAL INDICATOR SYMBOL LETTER A.
constexpr char32_t kRegionalIndicatorOffset = 0x1F1E6 - U'A';
} // namespace

std::unique_ptr<CountryFlags> CountryFlags::provide(AppScope &) {
    return std::unique_ptr<CountryFlags>(new CountryFlags());
}

QString CountryFlags::emoji(const QString &countryCode) {
    if (countryCode.size() != 2)
        return QStringLiteral("🌐");
    const QString upper = countryCode.toUpper();
    const char32_t flag[2] = {char32_t(upper.at(0).unicode()) + kRegionalIndicatorOffset,
                              char32_t(upper.at(1).unicode()) + kRegionalIndicatorOffset};
    return QString::fromUcs4(flag, 2);
}
