/*
 * Passes the URL to the desktop's default handler through QDesktopServices.
 */
#include "platform/google/authorization_browser.h"

#include <QDesktopServices>

bool SystemAuthorizationBrowser::open(const QUrl &url) {
    return QDesktopServices::openUrl(url);
}
