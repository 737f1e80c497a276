#pragma once

#include "core/log/debug_log.h"

#include <QString>

#include <stdexcept>

// A JSON value of the wrong kind where a model reader requires a number or a text. The reading
// of the whole value fails; the caller decides what that means (skip a server, fail a request).
class ModelFormatError : public std::runtime_error, public DescribedError {
public:
    explicit ModelFormatError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const { return m_message; }
    QString describe() const override { return QStringLiteral("ModelFormatError: ") + m_message; }

private:
    QString m_message;
};

// A text of the backend's answer past the length a reader accepts for it (a server name of
// megabytes): the record is unusable, but unlike a wrong kind it says nothing about the others.
class ModelTooLongError : public ModelFormatError {
public:
    using ModelFormatError::ModelFormatError;
};
