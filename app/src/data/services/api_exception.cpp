/*
 * Builds the error text once, at construction, so that what() can return a pointer without
 * allocating.
 */
#include "data/services/api_exception.h"

// m_what is built from m_message and m_code, so it must stay declared after them.
ApiException::ApiException(QString message, QString code, std::optional<int> statusCode)
    : m_message(std::move(message)), m_code(std::move(code)), m_statusCode(statusCode),
      m_what(describe().toUtf8()) {}

QString ApiException::describe() const {
    return QStringLiteral("ApiException(") + m_code + QStringLiteral("): ") + m_message;
}
