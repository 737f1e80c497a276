/*
 * Saves a text or a copy of a file to a place the person picks, or to a private folder when nobody
 * can be asked. shareText() and shareFile() prepare bytes and a cleaned name, then save() asks the
 * chooser and writes. Each result leaves through tell(), which also shows its message. The
 * chooser, folder and snackbar queue are handed in, and provide() fills them with the real ones.
 */
#include "shared/services/share_service.h"

#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "shared/services/snackbar_queue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// A folder needs the execute bit as well, or its owner could not reach the files inside.
constexpr QFileDevice::Permissions kOwnerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::optional<QString> askWithDialog(const QString &title, const QString &suggestedPath) {
    // The save dialog is a widget: without a widget application (tests, a bare GUI run) there
    // is nobody to ask.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return std::nullopt;
    // Blocks until the dialog closes. A cancel gives an empty string, which stays distinct from
    // the nullopt above.
    return QFileDialog::getSaveFileName(nullptr, title, suggestedPath);
}

// The phone's share sheet needs no words; the desktop's stand-in does. Its few texts live here,
// by language, beside the interface table they are not part of.
enum class Notice { SavedTo, SavedPrivate, Failed };

QString noticeText(Notice notice, const QString &path = {}) {
    struct Texts {
        const char *language;
        const char *savedTo;
        const char *savedPrivate;
        const char *failed;
    };
    static constexpr Texts kTexts[] = {
        {"es", "Guardado en {path}", "Guardado en la carpeta privada de Qorvane: {path}",
         "No se pudo guardar el archivo"},
        {"en", "Saved to {path}", "Saved in Qorvane's private folder: {path}", "The file could not be saved"},
        {"fa", "در {path} ذخیره شد", "در پوشه خصوصی Qorvane ذخیره شد: {path}", "ذخیره فایل ممکن نشد"},
        {"ru", "Сохранено в {path}", "Сохранено в личной папке Qorvane: {path}", "Не удалось сохранить файл"},
    };
    const QString language = AppStrings::currentLanguage();
    // Spanish is preset, so a language missing from the table gets the Spanish texts.
    const Texts *texts = &kTexts[0];
    for (const Texts &t : kTexts) {
        if (language == QLatin1String(t.language))
            texts = &t;
    }
    const char *text = notice == Notice::SavedTo        ? texts->savedTo
                       : notice == Notice::SavedPrivate ? texts->savedPrivate
                                                        : texts->failed;
    // The Failed texts hold no {path}, so that notice can leave the path empty.
    return QString::fromUtf8(text).replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path));
}

} // namespace

ShareService::ShareService(Chooser chooser, QString privateDir, SnackbarQueue *notices)
    : m_chooser(std::move(chooser)), m_privateDir(std::move(privateDir)), m_notices(notices) {}

std::unique_ptr<ShareService> ShareService::provide(AppScope &scope) {
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/shared");
    return std::make_unique<ShareService>(askWithDialog, dir, &scope.get<SnackbarQueue>());
}

QString ShareService::safeFileName(const QString &name, const QString &fallback) {
    // Cuts at both kinds of separator: "a/b\c.txt" gives "c.txt", and a name ending in a separator
    // gives an empty text, hence the fallback.
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    for (QChar &c : base) {
        // Control characters and reserved signs become underscores one for one: "a:b?.txt" turns
        // into "a_b_.txt".
        if (c.unicode() < 0x20 || QStringLiteral(":*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    base = base.trimmed();
    // Leading dots go, so the file is not hidden and ".." cannot survive as a name: ".profile"
    // gives "profile", ".." gives the fallback. Trimming comes first so that a space cannot shield
    // a dot.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    return base.isEmpty() ? fallback : base;
}

ShareResult ShareService::shareText(const QString &text, const QString &subject, const QString &fileName) {
    const QString fallback = QStringLiteral("qorvane.txt");
    QString name = fileName;
    // A given file name wins over the subject. The subject "Log" gives "Log.txt"; a blank one
    // leaves the name empty, and safeFileName() then picks the fallback.
    if (name.isEmpty() && !subject.trimmed().isEmpty())
        name = subject.trimmed() + QStringLiteral(".txt");
    return save(text.toUtf8(), subject, safeFileName(name, fallback));
}

ShareResult ShareService::shareFile(const QString &path, const QString &subject) {
    QFile source(path);
    const QFileInfo info(path);
    // A missing path, a folder or an unreadable file ends here, before a dialog is shown.
    if (!info.isFile() || !source.open(QIODevice::ReadOnly))
        return tell({ShareResult::Failed, {}, noticeText(Notice::Failed)});
    return save(source.readAll(), subject, safeFileName(info.fileName(), QStringLiteral("qorvane")));
}

ShareResult ShareService::save(const QByteArray &data, const QString &title, const QString &fileName) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Three answers are possible: a path, an empty text for a cancel, or nullopt. A missing
    // chooser counts as nullopt, and an empty title is replaced by the "share" text.
    const std::optional<QString> chosen =
        m_chooser ? m_chooser(title.isEmpty() ? AppStrings::get(QStringLiteral("share")) : title,
                              QDir(documents).filePath(fileName))
                  : std::nullopt;
    // Must come before the target is chosen: a cancel also holds a value, and its empty text would
    // be taken as the path.
    if (chosen && chosen->isEmpty())
        return tell({ShareResult::Cancelled, {}, {}});

    const bool toPrivate = !chosen.has_value();
    // The folder is checked again on each private save, since it may have changed since the last
    // one.
    if (toPrivate && !ensurePrivateDir())
        return tell({ShareResult::Failed, {}, noticeText(Notice::Failed)});
    const QString target = toPrivate ? QDir(m_privateDir).filePath(fileName) : *chosen;

    // QSaveFile writes to a temporary file that takes the target's name on commit(), so a failure
    // before that leaves an existing target as it was.
    QSaveFile file(target);
    // The order matters: a short write stops the chain, and the owner-only mode is set before
    // commit(), so a private file does not appear under its final name with wider rights.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() ||
        (toPrivate && !file.setPermissions(kOwnerOnlyFile)) || !file.commit())
        return tell({ShareResult::Failed, {}, noticeText(Notice::Failed)});

    if (toPrivate)
        return tell({ShareResult::SavedPrivate, target, noticeText(Notice::SavedPrivate, target)});
    return tell({ShareResult::SavedChosen, target, noticeText(Notice::SavedTo, target)});
}

bool ShareService::ensurePrivateDir() const {
    if (m_privateDir.isEmpty() || !QDir().mkpath(m_privateDir))
        return false;
    // isDir() follows links, so a link to a folder would pass it; that is why isSymLink() is asked
    // separately.
    const QFileInfo info(m_privateDir);
    // A link or someone else's folder planted in its place would send the file elsewhere.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid())
        return false;
    if (!QFile::setPermissions(m_privateDir, kOwnerOnlyDir))
        return false;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Read through a new QFileInfo because `info` may hold values cached before the change. A
    // single group or other bit still set, as on a file system that ignores modes, gives false.
    return !(QFileInfo(m_privateDir).permissions() & others);
}

ShareResult ShareService::tell(ShareResult result) {
    // A cancel carries an empty message and so shows nothing; the caller gets the result unchanged
    // either way.
    if (m_notices && !result.message.isEmpty())
        m_notices->show(Snackbar(result.message));
    return result;
}
