/*
 * Builds the settings document by hand as bytes and saves it to a file. A fixed table names the
 * exported preferences; for each, the stored kind is checked, the value is encoded as JSON, and
 * the finished pieces are joined at the end. The file writer builds the complete document before
 * it touches the disk, so a setting of the wrong kind leaves the folder and any earlier file as
 * they were.
 */
#include "features/settings/services/config_export.h"

#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/settings/services/config_export_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

using Kind = PreferenceStore::Kind;

// An exported preference; its kind in the document is its kind in the preference table.
struct Member {
    const char *key;
    Kind kind;

    // The type of the preference definition selects the constructor and with it the kind, so a
    // table entry cannot state a kind that disagrees with its definition.
    constexpr Member(const PrefDef<bool> &def) : key(def.key), kind(Kind::Bool) {}
    constexpr Member(const PrefDef<QString> &def) : key(def.key), kind(Kind::Text) {}
    constexpr Member(const PrefDef<std::optional<qint64>> &def) : key(def.key), kind(Kind::Int) {}
};

// The order here is the order in the document, and a preference missing from this table is not
// exported.
const Member kMembers[] = {
    Prefs::killSwitch,
    Prefs::autoConnect,
    Prefs::autoReconnect,
    Prefs::selectedProtocol,
    Prefs::selectedPort,
    Prefs::dnsServer,
    Prefs::blockAds,
    Prefs::blockTrackers,
    Prefs::blockMalware,
    Prefs::themeMode,
    Prefs::language,
    Prefs::notifications,
    Prefs::notifInsecureWifi,
    Prefs::notifTrafficAlerts,
    Prefs::notifServerMaintenance,
    Prefs::notifAppUpdates,
    Prefs::splitTunneling,
    Prefs::trustedNetworks,
    Prefs::ipRotation,
    Prefs::ipRotationInterval,
    Prefs::showSpeedGraph,
    Prefs::startOnBoot,
    Prefs::settingsAdvancedMode,
};

// A JSON string literal, escaped as JSON requires (the encoder's own escaping, without its array).
QByteArray jsonString(const QString &text) {
    // The text is encoded as a one-element array and the outer brackets are cut off: a"b becomes
    // ["a\"b"] and then "a\"b", quotes included.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The key must be present with exactly this kind, since the optionals are dereferenced unchecked;
// exportConfig() makes sure of that before calling.
QByteArray valueOf(const PreferenceStore &prefs, const QString &key, Kind kind) {
    switch (kind) {
    case Kind::Bool:
        return *prefs.getBool(key) ? "true" : "false";
    case Kind::Int:
        return QByteArray::number(*prefs.getInt(key));
    case Kind::Text:
        return jsonString(*prefs.getString(key));
    case Kind::Real:
    case Kind::TextList:
        // No Member constructor yields these two kinds, so the table never leads here.
        break;
    }
    return "null";
}

} // namespace

// QJsonObject sorts its keys and QJsonDocument indents by four: the order and the two-space indent
// of this document need a writer of their own.
QByteArray ConfigExport::exportConfig(const PreferenceStore &prefs, const QDateTime &now) {
    // Pairs of a bare key and a value already encoded as JSON; the loop at the end only adds
    // quotes around the key, indentation and commas.
    QList<QPair<QByteArray, QByteArray>> members;
    members.append({QByteArray("_schema"), QByteArray("1")});
    members.append(
        {QByteArray("_exportedAt"), jsonString(now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))});
    for (const Member &m : kMembers) {
        const QString key = QString::fromLatin1(m.key);
        const std::optional<Kind> stored = prefs.kindOf(key);
        if (!stored)
            continue;
        if (*stored != m.kind)
            throw ConfigExportError(QStringLiteral("El ajuste %1 tiene un tipo inesperado").arg(key));
        members.append({QByteArray(m.key), valueOf(prefs, key, m.kind)});
    }
    QByteArray out = "{\n";
    for (qsizetype i = 0; i < members.size(); ++i) {
        out += "  \"" + members[i].first + "\": " + members[i].second;
        // Every member but the last gets a comma: with three members, 0 and 1 end in a comma and 2
        // in a bare line break.
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    out += "}";
    return out;
}

QString ConfigExport::privateDir() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/export");
}

QString ConfigExport::writeConfigFile(const PreferenceStore &prefs, const QString &dir,
                                      const QDateTime &now) {
    const QByteArray document = exportConfig(prefs, now);
    if (!QDir().mkpath(dir))
        throw ConfigExportError(QStringLiteral("No se pudo crear la carpeta de exportacion"));
    // Settings describe how this person uses the VPN: owner only, even where the folder existed.
    if (!QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw ConfigExportError(QStringLiteral("No se pudo proteger la carpeta de exportacion"));
    const QString path = QDir(dir).filePath(kFileName);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure on the
    // way keeps the earlier export.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ConfigExportError(QStringLiteral("No se pudo escribir la configuracion: ") +
                                file.errorString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(document);
    // A failed write() also surfaces here: QSaveFile remembers the error and commit() then returns
    // false.
    if (!file.commit())
        throw ConfigExportError(QStringLiteral("No se pudo escribir la configuracion: ") +
                                file.errorString());
    return path;
}
