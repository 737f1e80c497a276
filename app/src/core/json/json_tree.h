#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class JsonTree;

// A read-only view of one value of a JsonTree. Cheap to copy; valid while its tree lives.
// A member that is missing reads as an "undefined" node, so lookups chain without checks.
class JsonNode {
public:
    enum class Kind : std::uint8_t { Undefined, Null, False, True, Integer, Double, String, Array, Map };

    JsonNode() = default;

    Kind kind() const;
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::False || kind() == Kind::True; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isMap() const { return kind() == Kind::Map; }

    bool toBool() const { return kind() == Kind::True; }
    qint64 toInteger() const; // reals cut toward zero, held to the 64-bit range
    double toDouble() const;  // integers too
    QString toString() const; // texts only; "" otherwise

    // Elements of an array, or members of a map (in document order).
    qsizetype size() const;
    JsonNode at(qsizetype index) const;      // array element; undefined when out of range
    JsonNode keyAt(qsizetype index) const;   // map member name
    JsonNode valueAt(qsizetype index) const; // map member value
    // The first member of that name; undefined when missing or when this is not a map.
    JsonNode value(QLatin1String key) const;

    QCborValue toCbor() const;

private:
    friend class JsonTree;
    JsonNode(const JsonTree *tree, std::uint32_t index) : m_tree(tree), m_index(index) {}

    const JsonTree *m_tree = nullptr;
    std::uint32_t m_index = 0;
};

// A JSON document parsed into one flat node table: one allocation for all values, texts left in
// the source bytes until asked for. Much faster than Qt's JSON or CBOR documents on large answers
// (the catalogue), with the same strict rules as StrictJson::parse (integers kept apart from
// reals, member order kept).
class JsonTree {
public:
    static std::optional<JsonTree> parse(QByteArray text, QString *error = nullptr);

    JsonNode root() const { return JsonNode(this, 0); }

private:
    friend class JsonNode;
    friend class JsonTreeParser;

    struct Node {
        JsonNode::Kind kind = JsonNode::Kind::Undefined;
        bool escaped = false;    // a text with escapes, decoded on demand
        std::uint32_t first = 0; // text: byte offset; container: first child slot
        std::uint32_t count = 0; // text: byte length; array: elements; map: members
        union {
            qint64 integer;
            double real;
        };
        Node() : integer(0) {}
    };

    QByteArray m_text;
    std::vector<Node> m_nodes;          // m_nodes[0] is the root
    std::vector<std::uint32_t> m_slots; // children of containers; a map's as name, value pairs
};
