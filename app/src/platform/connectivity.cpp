/*
 * Gives each link kind its text name and passes platform reports on only when they differ from the
 * last one.
 */
#include "platform/connectivity.h"

#include "platform/desktop_connectivity.h"

QString Connectivity::kindName(ConnectionKind kind) {
    switch (kind) {
    case ConnectionKind::wifi:
        return QStringLiteral("wifi");
    case ConnectionKind::mobile:
        return QStringLiteral("mobile");
    case ConnectionKind::ethernet:
        return QStringLiteral("ethernet");
    case ConnectionKind::bluetooth:
        return QStringLiteral("bluetooth");
    case ConnectionKind::other:
        return QStringLiteral("other");
    case ConnectionKind::none:
        return QStringLiteral("none");
    }
    return QStringLiteral("other");
}

void Connectivity::report(const Kinds &kinds) {
    // The first report always passes because nothing is stored yet. Lists are compared in order,
    // so the same kinds in another order count as a change.
    if (m_lastReported && *m_lastReported == kinds)
        return;
    m_lastReported = kinds;
    emit changed(kinds);
}
