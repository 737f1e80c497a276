// The two JSON readers of backend answers: JsonTree (the flat tree for large answers) and
// StrictJson (the same rules as a QCborValue). Rules checked beyond "no crash":
// - both accept exactly the same texts, and StrictJson's value is the tree's toCbor();
// - serialize() of an accepted value reads back to a value that serializes to the same text;
// - every node of an accepted tree can be walked and read.
#include "fuzz_support.h"

#include "core/json/json_tree.h"
#include "core/json/strict_json.h"

#include <QCborArray>
#include <QCborMap>

namespace {

// Reads every node the way the model readers do; a budget keeps pathological inputs fast.
void walk(const JsonNode &node, int &budget) {
    if (--budget < 0)
        return;
    (void)node.toBool();
    (void)node.toInteger();
    (void)node.toDouble();
    (void)node.toString();
    if (node.isArray()) {
        FUZZ_CHECK(node.at(node.size()).isUndefined());
        FUZZ_CHECK(node.at(-1).isUndefined());
        for (qsizetype i = 0; i < node.size(); ++i)
            walk(node.at(i), budget);
    } else if (node.isMap()) {
        FUZZ_CHECK(node.valueAt(node.size()).isUndefined());
        for (qsizetype i = 0; i < node.size(); ++i) {
            const JsonNode key = node.keyAt(i);
            FUZZ_CHECK(key.isString());
            const QByteArray name = key.toString().toLatin1();
            (void)node.value(QLatin1String(name));
            walk(node.valueAt(i), budget);
        }
    } else {
        FUZZ_CHECK(node.size() == 0);
        FUZZ_CHECK(node.at(0).isUndefined());
        FUZZ_CHECK(node.value(QLatin1String("id")).isUndefined());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text = Fuzz::bytes(data, size);

    QString treeError;
    const std::optional<JsonTree> tree = JsonTree::parse(text, &treeError);
    QString strictError;
    const std::optional<QCborValue> strict = StrictJson::parse(text, &strictError);
    FUZZ_CHECK(tree.has_value() == strict.has_value());
    if (!tree) {
        FUZZ_CHECK(!treeError.isEmpty());
        return 0;
    }

    int budget = 20000;
    walk(tree->root(), budget);

    const QCborValue viaTree = tree->root().toCbor();
    FUZZ_CHECK(viaTree.toCbor() == strict->toCbor());

    const QByteArray once = StrictJson::serialize(*strict);
    const std::optional<QCborValue> back = StrictJson::parse(once);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(StrictJson::serialize(*back) == once);
    return 0;
}
