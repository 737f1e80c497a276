/*
 * Formats the failure once, at construction, so that what() needs no allocation.
 */
#include "core/channel/vpn_exception.h"

// m_what is declared last because describe() reads the other two.
VpnException::VpnException(QString message, std::optional<QString> code)
    : m_message(std::move(message)), m_code(std::move(code)), m_what(describe().toUtf8()) {}

QString VpnException::describe() const {
    return QStringLiteral("VpnException(") + m_code.value_or(QStringLiteral("unknown")) +
           QStringLiteral("): ") + m_message;
}
