/*
 * Forwards QML's text and direction lookups to AppStrings and keeps no state itself.
 */
#include "core/l10n/string_table.h"

#include "core/l10n/app_strings.h"

QString StringTable::text(const QString &key, const QString &language) const {
    return AppStrings::get(key, language);
}

bool StringTable::isRtl(const QString &language) const {
    return AppStrings::isRtl(language);
}
