#pragma once

#include <QObject>
#include <QString>

#include <memory>

class AppScope;
class QQmlEngine;
class QJSEngine;

// The flag of a bare two-letter country code, as the pair of regional-indicator letters that
// colour-emoji fonts draw as a flag ("nl" and "NL" give the Dutch flag). A code of any other
// length gives the globe "🌐". ServerModel::flagEmoji answers the same for a server.
//
// QML: Text { text: CountryFlags.flag(model.countryCode) }   C++: CountryFlags::emoji(code)
class CountryFlags : public QObject {
    Q_OBJECT

public:
    static std::unique_ptr<CountryFlags> provide(AppScope &scope);

    // Inline so that the catalogue's readers (and their fuzz build) need nothing else of this class.
    static QString emoji(const QString &countryCode) {
        // 'A' + this is REGIONAL INDICATOR SYMBOL LETTER A.
        constexpr char32_t kRegionalIndicatorOffset = 0x1F1E6 - U'A';
        if (countryCode.size() != 2)
            return QStringLiteral("🌐");
        const QString upper = countryCode.toUpper();
        const char32_t flag[2] = {char32_t(upper.at(0).unicode()) + kRegionalIndicatorOffset,
                                  char32_t(upper.at(1).unicode()) + kRegionalIndicatorOffset};
        return QString::fromUcs4(flag, 2);
    }

    Q_INVOKABLE QString flag(const QString &countryCode) const { return emoji(countryCode); }

protected:
    // Not default-constructible from outside, so that QML asks create() for the scope's instance
    // (Qt 6.4 would otherwise make a private one of its own).
    CountryFlags() = default;
};
