/*
 * Composes the error text once, at construction, so that what() can return a pointer into bytes
 * the exception owns.
 */
#include "core/channel/missing_handler.h"

// m_what is declared last, so describe() reads members already set.
MissingHandler::MissingHandler(QString channel, QString method, QString reason)
    : m_channel(std::move(channel)), m_method(std::move(method)), m_reason(std::move(reason)),
      m_what(describe().toUtf8()) {}

QString MissingHandler::describe() const {
    return QStringLiteral("MissingPluginError(No handler for method ") + m_method +
           QStringLiteral(" on channel ") + m_channel + QStringLiteral(": ") + m_reason + QLatin1Char(')');
}
