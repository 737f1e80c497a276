/*
 * Loads a tab-separated text table from the app's resources and answers lookups from one hash per
 * language. The first lookup triggers the load and later ones share the result, including an empty
 * table if the load failed. The current language is a separate process-wide value that only
 * selects the hash, so changing it reloads nothing.
 */
#include "core/l10n/app_strings.h"

#include "core/log/debug_log.h"

#include <QFile>

namespace {

const QString kFallbackLanguage = QStringLiteral("es");
const QString kRtlLanguage = QStringLiteral("fa");
const QString kTablePath = QStringLiteral(":/Qorvane/App/assets/l10n/strings.tsv");

struct TextTable {
    QStringList languages;
    QStringList keys;
    QHash<QString, AppStrings::Table> byLanguage;
};

// Resolves backslash pairs from left to right: \n and \t become control characters, and any other
// escaped character stands for itself. Two backslashes followed by n therefore give one backslash
// and a plain n. A lone backslash at the end of the cell is kept.
QString unescape(const QString &cell) {
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == u'\\' && i + 1 < cell.size()) {
            const QChar next = cell.at(++i);
            if (next == u'n')
                out += u'\n';
            else if (next == u't')
                out += u'\t';
            else
                out += next;
        } else {
            out += c;
        }
    }
    return out;
}

TextTable readTable() {
    TextTable table;
    QFile file(kTablePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Only a broken build gets here; every lookup then shows its key.
        DebugLog::instance().error(QStringLiteral("L10N"), QStringLiteral("Tabla de textos no disponible"));
        return table;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    bool header = true;
    for (const QString &raw : lines) {
        const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
        // Skipped ahead of the header test, so comments may precede the header; a key cannot begin
        // with #.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        if (header) {
            // The first header cell labels the key column, so language i has its text in cell i +
            // 1.
            table.languages = cells.mid(1);
            header = false;
            continue;
        }
        // With four languages a row needs exactly five cells; any other count drops the whole row,
        // so its key is echoed on lookup.
        if (cells.size() != table.languages.size() + 1)
            continue;
        table.keys.append(cells.first());
        // Unescaping comes after the split, so an escaped tab inside a text does not start a new
        // cell. If a key repeats, the later row's text wins.
        for (qsizetype i = 0; i < table.languages.size(); ++i)
            table.byLanguage[table.languages.at(i)].insert(cells.first(), unescape(cells.at(i + 1)));
    }
    return table;
}

const TextTable &textTable() {
    static const TextTable table = readTable();
    return table;
}

// Returned by reference because setCurrentLanguage() assigns through it; lookups use Spanish until
// then.
QString &current() {
    static QString language = kFallbackLanguage;
    return language;
}

} // namespace

QString AppStrings::get(const QString &key) {
    return get(key, current());
}

QString AppStrings::get(const QString &key, const QString &language) {
    const TextTable &t = textTable();
    auto it = t.byLanguage.constFind(language);
    if (it == t.byLanguage.constEnd())
        it = t.byLanguage.constFind(kFallbackLanguage);
    if (it == t.byLanguage.constEnd())
        return key;
    // The fallback above is per language, not per key: a key absent from the chosen table yields
    // the key itself, not the Spanish text.
    return it->value(key, key);
}

QString AppStrings::currentLanguage() {
    return current();
}

void AppStrings::setCurrentLanguage(const QString &language) {
    current() = language;
}

bool AppStrings::isRtl() {
    return isRtl(current());
}

bool AppStrings::isRtl(const QString &language) {
    return language == kRtlLanguage;
}

Qt::LayoutDirection AppStrings::textDirection() {
    return isRtl() ? Qt::RightToLeft : Qt::LeftToRight;
}

QStringList AppStrings::languages() {
    return textTable().languages;
}

QStringList AppStrings::keys() {
    return textTable().keys;
}

AppStrings::Table AppStrings::table(const QString &language) {
    return textTable().byLanguage.value(language);
}
