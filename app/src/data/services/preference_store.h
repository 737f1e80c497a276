#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "data/services/prefs.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

class AppScope;

// The app's key-value preferences: flat text keys to values of five kinds (bool, 64-bit integer,
// real, text, list of text). The kinds are kept apart: an integer never reads back as a real or a
// text, and a getter of another kind gives none.
//
// The store is one JSON file, read once by load(); reads answer from memory. Every write replaces
// the file atomically (QSaveFile) with mode 0600 inside a directory of mode 0700, and its task
// completes after the save. A file that cannot be read or parsed loads as an empty store and is
// logged; it never stops the program.
//
// File format: {"version": 1, "values": {"<key>": {"type": "<kind>", "value": <JSON value>}}},
// with kind one of "bool", "int", "real", "text", "textList". The explicit kind is what keeps 5
// and 5.0 apart across a reload (JSON writes both as 5).
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    enum class Kind { Bool, Int, Real, Text, TextList };
    using Value = std::variant<bool, qint64, double, QString, QStringList>;

    // Reads the store at `path` (the default file in the XDG config directory when empty).
    static std::unique_ptr<PreferenceStore> load(const QString &path = {});
    static QString defaultPath();

    // The store is loaded by start-up and injected with scope.override<PreferenceStore>(...);
    // reading it before that is a programming error and throws UnimplementedError.
    static std::unique_ptr<PreferenceStore> provide(AppScope &scope);

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    std::optional<Kind> kindOf(const QString &key) const;
    bool containsKey(const QString &key) const;
    QStringList keys() const;

    // Each completes after the file was saved: true when saved, false when the save failed (the
    // new value is still held in memory for this run, and the failure is logged).
    QCoro::Task<bool> setBool(const QString &key, bool value);
    QCoro::Task<bool> setInt(const QString &key, qint64 value);
    // A real that is not finite cannot be stored (JSON has no form for it): false, nothing changes.
    QCoro::Task<bool> setDouble(const QString &key, double value);
    QCoro::Task<bool> setString(const QString &key, const QString &value);
    QCoro::Task<bool> setStringList(const QString &key, const QStringList &value);
    QCoro::Task<bool> remove(const QString &key);
    QCoro::Task<bool> clear();

    // Typed access through the definitions of prefs.h. A key that is absent or holds a value of
    // another kind reads as the definition's fallback (as none for an optional definition).
    bool get(const PrefDef<bool> &def) const { return getBool(prefKey(def)).value_or(def.fallback); }
    qint64 get(const PrefDef<qint64> &def) const { return getInt(prefKey(def)).value_or(def.fallback); }
    QString get(const PrefDef<QString> &def) const {
        return getString(prefKey(def)).value_or(QString::fromUtf8(def.fallback));
    }
    // For a reader whose own state names another value for an absent key (the settings show the
    // protocol label "Auto" where the key's fallback is the "auto" the connection reads).
    QString get(const PrefDef<QString> &def, const QString &absent) const {
        return getString(prefKey(def)).value_or(absent);
    }
    QStringList get(const PrefDef<QStringList> &def) const {
        return getStringList(prefKey(def)).value_or(QStringList());
    }
    std::optional<bool> get(const PrefDef<std::optional<bool>> &def) const { return getBool(prefKey(def)); }
    std::optional<qint64> get(const PrefDef<std::optional<qint64>> &def) const {
        return getInt(prefKey(def));
    }
    std::optional<QString> get(const PrefDef<std::optional<QString>> &def) const {
        return getString(prefKey(def));
    }
    template <typename T> bool contains(const PrefDef<T> &def) const { return containsKey(prefKey(def)); }

    QCoro::Task<bool> set(const PrefDef<bool> &def, bool value) { return setBool(prefKey(def), value); }
    QCoro::Task<bool> set(const PrefDef<std::optional<bool>> &def, bool value) {
        return setBool(prefKey(def), value);
    }
    QCoro::Task<bool> set(const PrefDef<qint64> &def, qint64 value) { return setInt(prefKey(def), value); }
    QCoro::Task<bool> set(const PrefDef<std::optional<qint64>> &def, qint64 value) {
        return setInt(prefKey(def), value);
    }
    QCoro::Task<bool> set(const PrefDef<QString> &def, const QString &value) {
        return setString(prefKey(def), value);
    }
    QCoro::Task<bool> set(const PrefDef<std::optional<QString>> &def, const QString &value) {
        return setString(prefKey(def), value);
    }
    QCoro::Task<bool> set(const PrefDef<QStringList> &def, const QStringList &value) {
        return setStringList(prefKey(def), value);
    }
    template <typename T> QCoro::Task<bool> remove(const PrefDef<T> &def) { return remove(prefKey(def)); }

    // Writes a first-run value when its key is absent, whatever kind a present value has. True
    // when the key was present or the value was saved.
    QCoro::Task<bool> writeIfAbsent(PrefSeed seed);
    // The same for several values, in their order, with one save of the file for all of them (a
    // first start writes a handful of keys, and each save waits for the disk). True when every
    // key was present or the save succeeded.
    QCoro::Task<bool> writeAllIfAbsent(QList<PrefSeed> seeds);

    QString path() const { return m_path; }

signals:
    // A key's value was set to a different value or removed.
    void valueChanged(const QString &key);

private:
    explicit PreferenceStore(QString path);
    bool put(const QString &key, Value value);
    bool save();
    void readFile();

    QString m_path;
    QMap<QString, Value> m_values;
};
