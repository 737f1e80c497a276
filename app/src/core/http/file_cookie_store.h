#pragma once

#include "core/http/cookie_store.h"

#include <QString>

#include <memory>

// A cookie store kept in one file (per line: the cookie's domain, a tab, its Set-Cookie form) inside a folder
// of mode 0700, the file itself of mode 0600: it holds session cookies. Session cookies (without expiry) are
// kept too, so a session survives a restart as it does in the store it replaces.
class FileCookieStore : public CookieStore {
public:
    // Creates the folder when needed and loads what is there; nullptr when the folder cannot be
    // made private or the file cannot be read.
    static std::unique_ptr<FileCookieStore> open(const QString &folder, QString *error = nullptr);

    QString filePath() const { return m_filePath; }

protected:
    void changed() override;

private:
    explicit FileCookieStore(QString filePath) : m_filePath(std::move(filePath)) {}
    void save();

    QString m_filePath;
};
