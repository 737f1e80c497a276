#pragma once

#include <QObject>
#include <QString>

// Facts fixed when the client was built, for the screens that show them.
class BuildInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    using QObject::QObject;

    // The package version of this build (the project version), e.g. "1.4.0".
    static QString version() { return QStringLiteral(QORVANE_VERSION); }
};
