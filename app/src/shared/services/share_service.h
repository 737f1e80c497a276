#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppScope;
class QQmlEngine;
class QJSEngine;
class SnackbarQueue;

// What a share came to.
struct ShareResult {
    Q_GADGET
    QML_VALUE_TYPE(shareResult)
    Q_PROPERTY(Outcome outcome MEMBER outcome)
    Q_PROPERTY(bool saved READ saved)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString message MEMBER message)

public:
    enum Outcome {
        SavedChosen,  // written to the file the person chose
        SavedPrivate, // no save dialog could be shown: written into the app's private folder
        Cancelled,    // the person closed the save dialog; nothing written
        Failed,       // nothing could be written
    };
    Q_ENUM(Outcome)

    Outcome outcome = Failed;
    QString path;    // the file written, when saved
    QString message; // what the person was told (empty when cancelled)

    bool saved() const { return outcome == SavedChosen || outcome == SavedPrivate; }
};

// "Share" on this desktop: there is no share sheet, so a text or a file is saved where the person
// chooses in a save dialog; when no dialog can be shown it goes into the app's private folder
// (owner-only, 0700; files 0600). Either way the person is told where it went, in the snackbar.
//
// QML:  ShareService.shareText(text, subject[, fileName])   ShareService.shareFile(path, subject)
// C++:  ShareResult r = scope.get<ShareService>().shareFile(path, subject);
class ShareService : public QObject {
    Q_OBJECT

public:
    // Asks where to save: the chosen path, an empty text when the person cancelled, or nothing
    // when no dialog can be shown here.
    using Chooser = std::function<std::optional<QString>(const QString &title, const QString &suggestedPath)>;

    // notices may be null (then nobody is told).
    ShareService(Chooser chooser, QString privateDir, SnackbarQueue *notices);

    static std::unique_ptr<ShareService> provide(AppScope &scope);

    // fileName: the name offered in the dialog (default: the subject + ".txt", else
    // "qorvane.txt"); only its last component is used.
    Q_INVOKABLE ShareResult shareText(const QString &text, const QString &subject = {},
                                      const QString &fileName = {});
    Q_INVOKABLE ShareResult shareFile(const QString &path, const QString &subject = {});

    QString privateDir() const { return m_privateDir; }
    // The name a shared file gets: the last path component, without characters that file
    // systems refuse; fallback when nothing usable is left.
    static QString safeFileName(const QString &name, const QString &fallback);

private:
    ShareResult save(const QByteArray &data, const QString &title, const QString &fileName);
    bool ensurePrivateDir() const;
    ShareResult tell(ShareResult result);

    Chooser m_chooser;
    QString m_privateDir;
    SnackbarQueue *m_notices;
};
