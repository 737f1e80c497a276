#pragma once

#include "shared/models/vpn_enums.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

// What the error banner and the status strip say.
//
// The error banner turns the connection's raw error into a short sentence: the first rule that
// holds wins, each a case-sensitive substring test.
//
//   contains                                          shows
//   "Permission denied", "Cannot run", "MissingPlugin" errorVpnEngine
//   "timeout", "timed out"                             errorTimeout
//   "No VPN link", "No hay enlaces"                    errorNoLinks
//   "credencial"                                       errorNoCredential
//   none, at most 100 UTF-16 units                     the message itself
//   none, longer                                       errorGeneric
//
// The strip above the other pages, by state:
//
//   state                       colour  icon           text
//   disconnected                -       -              (no strip)
//   connected                   green   shield         statusProtected [" · " server name]
//   connecting                  orange  sync, turning  statusConnecting
//   disconnecting               orange  sync, turning  disconnecting
//   error                       red     error_outline  connectionError
//
// While the tunnel goes down the strip says so, not "Connecting...".
class BannerRules : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaxShownLength = 100;

    struct ErrorText {
        QString key;  // empty: show `text` as it is
        QString text; // the raw message when `key` is empty
    };
    struct Strip {
        bool visible = false;
        QColor color;
        QString icon;
        bool turning = false;
        QString key;
    };

    explicit BannerRules(QObject *parent = nullptr) : QObject(parent) {}

    static ErrorText simplifyError(const QString &message);
    static Strip strip(VpnConnectionState state);
    // The strip's whole line from the text of its key.
    static QString stripText(const Strip &strip, const QString &text, const QString &serverName,
                             VpnConnectionState state);

    // The key to show, or "" when the message itself is shown.
    Q_INVOKABLE QString errorKey(const QString &message) const { return simplifyError(message).key; }
    // visible, color, icon, turning, key.
    Q_INVOKABLE QVariantMap stripLook(int state) const;
    // `text` is the key's text; the server name follows it only while connected.
    Q_INVOKABLE QString stripLine(int state, const QString &text, const QString &serverName) const;
};
