#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// The shell's layout rules, kept out of the view so they are tested as tables:
//   width >= 700 -> sidebar, else the bottom bar;
//   bottom-bar tab: /servers... -> 1, /account... -> 2, anything else -> 0;
//   banner: wide -> off /home; narrow -> whenever the tab is not 0;
//   sidebar entry selected when the location begins with its path;
//   home dot: connecting/disconnecting orange, connected green, otherwise grey.
class ShellRules : public QObject {
    Q_OBJECT
public:
    static constexpr double kWideFrom = 700.0;

    using QObject::QObject;

    Q_INVOKABLE static bool isWide(double width) { return width >= kWideFrom; }
    Q_INVOKABLE static int tabIndex(const QString &location);
    Q_INVOKABLE static bool showsBanner(const QString &location, bool wide);
    Q_INVOKABLE static bool isSelected(const QString &location, const QString &path);
    // `state` is a VpnConnectionState index (`Connection.status.state`).
    Q_INVOKABLE static QColor dotColor(int state);
};
