#pragma once

#include "core/errors/message_error.h"

// A preference could not be saved. The store keeps the new value in memory for this run; callers
// whose contract is "completes when stored" fail with this.
class PreferenceWriteError : public MessageError {
public:
    explicit PreferenceWriteError(const QString &key)
        : MessageError(QStringLiteral("No se pudo guardar la preferencia ") + key), m_key(key) {}

    const QString &key() const { return m_key; }

private:
    QString m_key;
};
