/*
 * Formats a failed channel call's text once, relying on m_what being declared after the fields
 * describe() reads.
 */
#include "core/channel/channel_error.h"

ChannelError::ChannelError(QString method, QString message)
    : m_method(std::move(method)), m_message(std::move(message)), m_what(describe().toUtf8()) {}

QString ChannelError::describe() const {
    return QStringLiteral("ChannelError(") + m_method + QStringLiteral("): ") + m_message;
}
