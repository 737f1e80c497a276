#pragma once

#include <QObject>
#include <QString>

#include <memory>

class AppScope;

// Where the device is seen from without the tunnel: the country the address lookup reported for
// the last real public address (a name or a code, as the service wrote it). Empty while none is
// known, or when the last real address came without a country. The address seen through the
// tunnel never lands here.
class RealAddress : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString country READ country NOTIFY countryChanged)

public:
    using QObject::QObject;
    static std::unique_ptr<RealAddress> provide(AppScope &scope);

    QString country() const { return m_country; }
    void setCountry(const QString &country);

signals:
    void countryChanged();

private:
    QString m_country;
};
