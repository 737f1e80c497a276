// The preference file as found on disk: whatever its bytes, loading gives a usable store. Rules
// checked beyond "no crash": a file that is not a JSON object with a "values" object loads as an
// empty store and leaves a line in the debug log; every value loaded reads back with its own kind
// and no other.
#include "fuzz_support.h"

#include "core/log/debug_log.h"
#include "data/services/preference_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {
QTemporaryDir *scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::quietStdout();
    scratch = new QTemporaryDir();
    return scratch->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = Fuzz::bytes(data, size);
    const QString path = scratch->filePath(QStringLiteral("preferences.json"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }

    DebugLog::instance().clear();
    const std::unique_ptr<PreferenceStore> store = PreferenceStore::load(path);
    FUZZ_CHECK(store != nullptr);

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const bool wellFormed =
        document.isObject() && document.object().value(QStringLiteral("values")).isObject();
    if (!wellFormed) {
        FUZZ_CHECK(store->keys().isEmpty());
        FUZZ_CHECK(!DebugLog::instance().entries().isEmpty());
    }
    for (const QString &key : store->keys()) {
        const std::optional<PreferenceStore::Kind> kind = store->kindOf(key);
        FUZZ_CHECK(kind.has_value());
        int readable = 0;
        readable += store->getBool(key).has_value();
        readable += store->getInt(key).has_value();
        readable += store->getDouble(key).has_value();
        readable += store->getString(key).has_value();
        readable += store->getStringList(key).has_value();
        FUZZ_CHECK(readable == 1);
        FUZZ_CHECK(store->containsKey(key));
    }
    return 0;
}
