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

    static QString emoji(const QString &countryCode);

    Q_INVOKABLE QString flag(const QString &countryCode) const { return emoji(countryCode); }

protected:
    // Not default-constructible from outside, so that QML asks create() for the scope's instance
    // (Qt 6.4 would otherwise make a private one of its own).
    CountryFlags() = default;
};
