#pragma once

#include "core/http/cookie_store.h"

#include <QString>

#include <memory>

// A cookie store kept in one file (per line: the cookie's domain, a tab, its Set-Cookie form) inside
// a folder of mode 0700, the file itself of mode 0600. Only cookies the server marks persistent
// (with an expiry) reach the file; session cookies stay in memory for the run, so a session the
// server means to end with the run is never left on disk.
class FileCookieStore : public CookieStore {
public:
    // Creates the folder when needed and loads what is there; nullptr when the folder cannot be
    // made private or the file cannot be read.
    static std::unique_ptr<FileCookieStore> open(const QString &folder, QString *error = nullptr);

    // Takes over the cookie file an earlier build kept in `legacyFolder`: reads it once, keeps its
    // unexpired persistent cookies here (the ones already here win), then removes the file, and the
    // folder when that leaves it empty. Creates nothing there. True when a file was taken over.
    bool adoptLegacyFile(const QString &legacyFolder);

    QString filePath() const { return m_filePath; }
    static QString fileName();

protected:
    void changed() override;

private:
    explicit FileCookieStore(QString filePath) : m_filePath(std::move(filePath)) {}
    void save();

    QString m_filePath;
};
