#pragma once

#include <QObject>
#include <QString>

// QML's view of the text table. Lookups name the language, so that a binding going through the
// `Strings` singleton depends on the current language and re-reads when it changes.
class StringTable : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE QString text(const QString &key, const QString &language) const;
    Q_INVOKABLE bool isRtl(const QString &language) const;
};
