// The catalogue's server records and the links answer, read through every document form the app
// uses: the fast tree (catalogue), a QCborMap from StrictJson (links, cache) and Qt's own JSON
// object. Rules checked beyond "no crash": the tree and the CBOR form read the same object the
// same way (same fields, or both fail with ModelFormatError), a server's cache record reads back
// with the same fields, and a port override never invents a link.
#include "fuzz_support.h"

#include "core/json/json_tree.h"
#include "core/json/strict_json.h"
#include "shared/models/model_format_error.h"
#include "shared/models/server_model.h"
#include "shared/models/vpn_links.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

template <typename F> auto attempt(F &&read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const ModelFormatError &) {
        return std::nullopt;
    }
}

void readServer(const JsonNode &node, const QCborValue &cbor) {
    const auto fromTree = attempt([&] { return ServerModel::fromJson(node); });
    const auto fromCbor = attempt([&] { return ServerModel::fromJson(cbor.toMap()); });
    FUZZ_CHECK(fromTree.has_value() == fromCbor.has_value());
    if (!fromTree)
        return;
    FUZZ_CHECK(fromTree->sameFields(*fromCbor));
    (void)fromTree->flagEmoji();
    (void)fromTree->isHealthy();
    const ServerModel cached = ServerModel::fromJson(fromTree->toJson());
    FUZZ_CHECK(cached.sameFields(*fromTree));
    const std::optional<QCborValue> reread = StrictJson::parse(StrictJson::serialize(fromTree->toJson()));
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(ServerModel::fromJson(reread->toMap()).sameFields(*fromTree));
}

void readLinks(const JsonNode &node, const QCborValue &cbor) {
    const auto fromTree = attempt([&] { return VpnLinks::fromJson(node); });
    const auto fromCbor = attempt([&] { return VpnLinks::fromJson(cbor.toMap()); });
    FUZZ_CHECK(fromTree.has_value() == fromCbor.has_value());
    if (!fromTree)
        return;
    FUZZ_CHECK(*fromTree == *fromCbor);
    for (const int port : fromTree->alternativePorts)
        FUZZ_CHECK(port >= VpnLinks::kMinPort && port <= VpnLinks::kMaxPort);
    for (const int port : {0, 1, 443, 65535, 65536}) {
        const VpnLinks moved = fromTree->withPortOverride(port);
        FUZZ_CHECK(moved.vlessLink.has_value() == fromTree->vlessLink.has_value());
        FUZZ_CHECK(moved.hysteria2Link.has_value() == fromTree->hysteria2Link.has_value());
        FUZZ_CHECK(moved.wgConfig == fromTree->wgConfig);
        // Overriding twice with the same port changes nothing more.
        FUZZ_CHECK(moved.withPortOverride(port) == moved);
    }
}

// The objects the app reads records from: the root itself, elements of arrays (the catalogue's
// list) and members holding objects (the links answer keyed by server id), one level down.
void readCandidates(const JsonNode &node, const QCborValue &cbor, int depth) {
    if (node.isMap()) {
        readServer(node, cbor);
        readLinks(node, cbor);
    }
    if (depth >= 2)
        return;
    const qsizetype limit = qMin<qsizetype>(node.size(), 64);
    if (node.isArray()) {
        const QCborArray items = cbor.toArray();
        for (qsizetype i = 0; i < limit; ++i)
            readCandidates(node.at(i), items.at(i), depth + 1);
    } else if (node.isMap()) {
        // By position, not by name: a repeated member name must pair with its own value.
        const QCborMap members = cbor.toMap();
        auto it = members.cbegin();
        for (qsizetype i = 0; i < limit && it != members.cend(); ++i, ++it)
            readCandidates(node.valueAt(i), it.value(), depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text = Fuzz::bytes(data, size);
    const std::optional<JsonTree> tree = JsonTree::parse(text);
    if (tree) {
        const QCborValue cbor = tree->root().toCbor();
        readCandidates(tree->root(), cbor, 0);
    }
    // The Qt JSON path (maps that went through QJsonDocument): only "reads or throws" holds.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isObject()) {
        (void)attempt([&] { return ServerModel::fromJson(document.object()); });
        (void)attempt([&] { return VpnLinks::fromJson(document.object()); });
    }
    return 0;
}
