/*
 * Keeps the preferences in a map in memory and mirrors the whole map to one JSON file. load()
 * fills the map through readFile() and fromJson(), and from then on the getters use the map alone.
 * A setter changes the map first, then calls save(), then emits valueChanged, so a listener
 * already reads the new state and the disk write has been tried. A failed save shows only in the
 * returned false and the log; the map is not rolled back. The task functions never await, so each
 * does its disk work in the thread that runs it.
 */
#include "data/services/preference_store.h"

#include "core/errors/unimplemented_error.h"
#include "core/log/debug_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace {

const QString kTag = QStringLiteral("PREFS");
constexpr int kFormatVersion = 1;
// A preference file is a few kilobytes; anything far larger is not ours and is not read into memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// These names are the type tags in the file, and fromJson() compares against the same texts.
// Changing one here alone would make stored entries of that kind be skipped at the next load.
QString kindName(PreferenceStore::Kind kind) {
    switch (kind) {
    case PreferenceStore::Kind::Bool:
        return QStringLiteral("bool");
    case PreferenceStore::Kind::Int:
        return QStringLiteral("int");
    case PreferenceStore::Kind::Real:
        return QStringLiteral("real");
    case PreferenceStore::Kind::Text:
        return QStringLiteral("text");
    case PreferenceStore::Kind::TextList:
        return QStringLiteral("textList");
    }
    return {};
}

// Relies on Kind listing its enumerators in the order of Value's alternatives: a qint64 has index
// 1 and Kind::Int is 1. Reordering only one of the two would tag values with the wrong kind.
PreferenceStore::Kind kindOfValue(const PreferenceStore::Value &value) {
    return static_cast<PreferenceStore::Kind>(value.index());
}

QJsonValue toJson(const PreferenceStore::Value &value) {
    return std::visit(
        [](const auto &v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            // A string list has to become a JSON array explicitly; the other four alternatives
            // each convert through a QJsonValue constructor.
            if constexpr (std::is_same_v<T, QStringList>)
                return QJsonArray::fromStringList(v);
            else
                return QJsonValue(v);
        },
        value);
}

// Reads one stored entry; none when it is not of the shape this file format writes.
std::optional<PreferenceStore::Value> fromJson(const QJsonValue &entry) {
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject object = entry.toObject();
    // A missing or non-text type gives an empty string, which matches no branch below, so the
    // entry is refused at the end.
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue v = object.value(QStringLiteral("value"));
    if (type == QLatin1String("bool") && v.isBool())
        return PreferenceStore::Value(v.toBool());
    if (type == QLatin1String("int") && v.isDouble()) {
        // Written by us as a JSON integer; the parser keeps it as a 64-bit integer.
        const QVariant variant = v.toVariant();
        if (variant.typeId() == QMetaType::LongLong)
            return PreferenceStore::Value(variant.toLongLong());
        // A number not held as a 64-bit integer is taken only when it is whole and small enough:
        // 5.0 gives 5, 5.5 gives none. The bound lies just under 2^53, up to which a double holds
        // every integer exactly.
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return PreferenceStore::Value(static_cast<qint64>(d));
        return std::nullopt;
    }
    // isDouble() is true for whole JSON numbers as well, so a real written as 5 still comes back
    // as the double 5.0.
    if (type == QLatin1String("real") && v.isDouble())
        return PreferenceStore::Value(v.toDouble());
    if (type == QLatin1String("text") && v.isString())
        return PreferenceStore::Value(v.toString());
    if (type == QLatin1String("textList") && v.isArray()) {
        QStringList list;
        for (const QJsonValue &item : v.toArray()) {
            // One item that is not text rejects the whole list, rather than returning a shortened
            // one.
            if (!item.isString())
                return std::nullopt;
            list << item.toString();
        }
        return PreferenceStore::Value(list);
    }
    return std::nullopt;
}

// Looks a key up without converting: an absent key and a value of another kind both give none.
// kindOf() tells the two apart.
template <typename T>
std::optional<T> getAs(const QMap<QString, PreferenceStore::Value> &values, const QString &key) {
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    if (const T *v = std::get_if<T>(&it.value()))
        return *v;
    return std::nullopt;
}

} // namespace

PreferenceStore::PreferenceStore(QString path) : m_path(std::move(path)) {}

QString PreferenceStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/preferences.json");
}

std::unique_ptr<PreferenceStore> PreferenceStore::load(const QString &path) {
    // Plain new, because the constructor is private and std::make_unique could not reach it.
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(path.isEmpty() ? defaultPath() : path));
    store->readFile();
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::provide(AppScope &) {
    throw UnimplementedError(QStringLiteral("The preference store is not yet initialised"));
}

void PreferenceStore::readFile() {
    QFile file(m_path);
    // No file is the normal state of a first start, so this return logs nothing. Each early return
    // in this method leaves the map empty.
    if (!file.exists())
        return;
    if (file.size() > kMaxFileSize) {
        DebugLog::instance().log(kTag, QStringLiteral("Preferencias ignoradas: archivo demasiado grande"));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        DebugLog::instance().log(kTag, QStringLiteral("No se pudieron leer las preferencias"),
                                 file.errorString());
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        DebugLog::instance().log(
            kTag, QStringLiteral("Preferencias corruptas; se empieza con valores vacios"),
            parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                         : QStringLiteral("not a JSON object"));
        return;
    }
    const QJsonObject root = document.object();
    const QJsonValue values = root.value(QStringLiteral("values"));
    if (!values.isObject()) {
        DebugLog::instance().log(kTag,
                                 QStringLiteral("Preferencias corruptas; se empieza con valores vacios"),
                                 QStringLiteral("no values object"));
        return;
    }
    const QJsonObject entries = values.toObject();
    int skipped = 0;
    // Entries are judged one by one, so a bad one costs only itself. It is then absent from the
    // map, and the next save() writes the file without it.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (auto value = fromJson(it.value()))
            m_values.insert(it.key(), std::move(*value));
        else
            ++skipped;
    }
    if (skipped > 0)
        DebugLog::instance().log(kTag, QStringLiteral("Preferencias ilegibles omitidas: ") +
                                           QString::number(skipped));
}

bool PreferenceStore::save() {
    const QFileInfo info(m_path);
    QDir dir = info.absoluteDir();
    // mkpath(".") creates the directory itself together with any missing parents.
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        DebugLog::instance().log(kTag, QStringLiteral("No se pudo crear la carpeta de preferencias"));
        return false;
    }
    // Preferences hold no secrets, but they describe how this person uses the VPN: owner only.
    QFile::setPermissions(dir.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QJsonObject values;
    // The file is rebuilt from the whole map each time. An empty map gives an empty "values"
    // object, which readFile() accepts.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        values.insert(it.key(), QJsonObject{{QStringLiteral("type"), kindName(kindOfValue(it.value()))},
                                            {QStringLiteral("value"), toJson(it.value())}});
    }
    const QJsonObject root{{QStringLiteral("version"), kFormatVersion}, {QStringLiteral("values"), values}};

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        DebugLog::instance().log(kTag, QStringLiteral("No se pudieron guardar las preferencias"),
                                 file.errorString());
        return false;
    }
    // Set before any content is written, so the new file is already owner-only when commit() puts
    // it in place of the old one.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // The result of write() need not be tested separately: QSaveFile remembers a write error, and
    // commit() then fails and leaves the previous file as it was.
    if (!file.commit()) {
        DebugLog::instance().log(kTag, QStringLiteral("No se pudieron guardar las preferencias"),
                                 file.errorString());
        return false;
    }
    return true;
}

bool PreferenceStore::put(const QString &key, Value value) {
    const auto it = m_values.constFind(key);
    // Compared before the insert replaces the old value. The kind counts too: going from the
    // integer 5 to the real 5.0 is a change, because variants holding different alternatives are
    // unequal.
    const bool changed = it == m_values.constEnd() || it.value() != value;
    m_values.insert(key, std::move(value));
    // Saved even when nothing changed, so setting the same value again retries a save that failed
    // earlier; only the signal is held back.
    const bool saved = save();
    if (changed)
        emit valueChanged(key);
    return saved;
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const {
    return getAs<bool>(m_values, key);
}
std::optional<qint64> PreferenceStore::getInt(const QString &key) const {
    return getAs<qint64>(m_values, key);
}
std::optional<double> PreferenceStore::getDouble(const QString &key) const {
    return getAs<double>(m_values, key);
}
std::optional<QString> PreferenceStore::getString(const QString &key) const {
    return getAs<QString>(m_values, key);
}
std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const {
    return getAs<QStringList>(m_values, key);
}

std::optional<PreferenceStore::Kind> PreferenceStore::kindOf(const QString &key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return kindOfValue(it.value());
}

bool PreferenceStore::containsKey(const QString &key) const {
    return m_values.contains(key);
}

// In ascending key order, as QMap sorts them, not in the order of writing.
QStringList PreferenceStore::keys() const {
    return m_values.keys();
}

QCoro::Task<bool> PreferenceStore::writeIfAbsent(PrefSeed seed) {
    const QString key = QString::fromLatin1(seed.key);
    // Presence in memory is enough for true: no save is made, and a value whose earlier save
    // failed also counts as present.
    if (containsKey(key))
        co_return true;
    // A seed holds either a bool or UTF-8 text, so once the bool is ruled out std::get cannot
    // throw.
    if (const bool *flag = std::get_if<bool>(&seed.value))
        co_return put(key, *flag);
    co_return put(key, QString::fromUtf8(std::get<const char *>(seed.value)));
}

QCoro::Task<bool> PreferenceStore::writeAllIfAbsent(QList<PrefSeed> seeds) {
    QStringList written;
    for (const PrefSeed &seed : seeds) {
        const QString key = QString::fromLatin1(seed.key);
        // Keys inserted by earlier turns of this loop are already in the map, so when two seeds
        // share a key the first one wins.
        if (containsKey(key) || written.contains(key))
            continue;
        if (const bool *flag = std::get_if<bool>(&seed.value))
            m_values.insert(key, *flag);
        else
            m_values.insert(key, QString::fromUtf8(std::get<const char *>(seed.value)));
        written << key;
    }
    // With every key present the file is not touched and no signal is sent.
    if (written.isEmpty())
        co_return true;
    // Signals wait until all seeds are in the map and the single save has been tried, so a
    // listener to the first key can already read the others.
    const bool saved = save();
    for (const QString &key : written)
        emit valueChanged(key);
    co_return saved;
}

QCoro::Task<bool> PreferenceStore::setBool(const QString &key, bool value) {
    co_return put(key, value);
}
QCoro::Task<bool> PreferenceStore::setInt(const QString &key, qint64 value) {
    co_return put(key, value);
}
QCoro::Task<bool> PreferenceStore::setDouble(const QString &key, double value) {
    if (!std::isfinite(value))
        co_return false;
    co_return put(key, value);
}
QCoro::Task<bool> PreferenceStore::setString(const QString &key, const QString &value) {
    co_return put(key, value);
}
QCoro::Task<bool> PreferenceStore::setStringList(const QString &key, const QStringList &value) {
    co_return put(key, value);
}

QCoro::Task<bool> PreferenceStore::remove(const QString &key) {
    // Removing an absent key succeeds without a save or a signal.
    if (!m_values.contains(key))
        co_return true;
    m_values.remove(key);
    const bool saved = save();
    emit valueChanged(key);
    co_return saved;
}

QCoro::Task<bool> PreferenceStore::clear() {
    // The keys are noted before the map is emptied, since the signals below need them. By the
    // first signal the whole store is empty, so a listener finds none for the other keys too.
    const QStringList removed = m_values.keys();
    m_values.clear();
    // Runs even if the map was already empty, so the file then holds no entries whatever it
    // contained before.
    const bool saved = save();
    for (const QString &key : removed)
        emit valueChanged(key);
    co_return saved;
}
