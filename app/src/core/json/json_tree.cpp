/*
 * Parses JSON text into a flat tree and reads values out of it. JsonTreeParser checks the text in
 * one pass and records nodes in one array, with the children of each container listed as node
 * indices in a second array, the slots. Strings stay in the text as an offset and a length, and
 * their escapes are decoded only when toString() is called. A JsonNode is a light handle of tree
 * pointer and node index, so the tree must outlive it and stay where it is. A handle without a
 * tree reads as Undefined.
 */
#include "core/json/json_tree.h"

#include "core/json/strict_json.h"

#include <QCborStreamWriter>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads exactly four hex digits, so 20AC gives 0x20AC. It does not move p; callers step over the
// digits themselves. On a bad digit out holds a partial value and must not be used.
bool readHex4(const char *p, const char *end, char32_t &out) {
    if (end - p < 4)
        return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hexDigit(p[i]);
        if (d < 0)
            return false;
        out = out * 16 + char32_t(d);
    }
    return true;
}

// Writes cp in one to four bytes, with six payload bits in each byte after the first. 0x20AC
// becomes E2 82 AC: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C. Surrogates are not checked here, so callers
// must have joined them before.
void appendUtf8(QByteArray &out, char32_t cp) {
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// Length of the valid UTF-8 sequence starting at p (its first byte >= 0x80), or 0.
int utf8SequenceLength(const unsigned char *p, const unsigned char *end) {
    const unsigned char c = p[0];
    int length;
    char32_t cp;
    // C0 and C1 could only start an overlong form, and bytes from F5 up only values past 0x10FFFF,
    // so neither is accepted as a first byte.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // This must come before the loop, which would otherwise read past the end of a sequence that
    // was cut short.
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The first byte alone does not rule out overlong forms, surrogates or values that are too
    // large. E0 80 80 decodes to 0 and ED A0 80 to 0xD800, and both are refused here.
    if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return length;
}

// Decodes the escapes of a text already checked by the parser.
QByteArray decodeEscaped(const char *p, const char *end) {
    QByteArray out;
    out.reserve(end - p);
    while (p < end) {
        if (*p != '\\') {
            out.append(*p++);
            continue;
        }
        ++p;
        const char e = *p++;
        switch (e) {
        case 'b':
            out.append('\b');
            break;
        case 'f':
            out.append('\f');
            break;
        case 'n':
            out.append('\n');
            break;
        case 'r':
            out.append('\r');
            break;
        case 't':
            out.append('\t');
            break;
        case 'u': {
            char32_t cp = 0;
            readHex4(p, end, cp);
            p += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                char32_t low = 0;
                // p stands on the backslash of the second escape, so its digits start two
                // characters further on, and the whole escape is six long.
                readHex4(p + 2, end, low);
                p += 6;
                // Each half adds ten bits above 0x10000. For D83D DE00 that is 0x10000 + (0x3D <<
                // 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, cp);
            break;
        }
        default: // '"', '\\', '/'
            out.append(e);
        }
    }
    return out;
}

} // namespace

// Recursive descent over the text of one tree, used for a single run of document(). Each method
// starts at m_p and, on success, leaves it just behind what it read; after a failure the
// half-filled tree has to be thrown away. The parser holds raw pointers into the tree's text, so
// that text must not change while it runs.
class JsonTreeParser {
public:
    explicit JsonTreeParser(JsonTree &tree)
        : m_tree(tree), m_begin(tree.m_text.constData()), m_p(m_begin), m_end(m_begin + tree.m_text.size()) {}

    bool document() {
        // A guess of one node per six bytes, which saves regrowing the array: 600 bytes reserve
        // 101 nodes. Denser text still works, since the array grows as needed.
        m_tree.m_nodes.reserve(size_t(m_end - m_begin) / 6 + 1);
        skipSpace();
        // The first node made belongs to the outermost value, so the root has index 0.
        if (!value(0))
            return false;
        skipSpace();
        // Catches what the value itself cannot see, such as the second digit of 01 or the x in
        // nullx.
        if (m_p != m_end)
            return fail("garbage after the value");
        return true;
    }

    QString error;

private:
    using Kind = JsonNode::Kind;

    // Keeps the first reason, which is the one nearest to the fault, and returns false so that
    // callers can fail and return in one step.
    bool fail(const char *reason) {
        if (error.isEmpty())
            error = QString::fromLatin1(reason);
        return false;
    }

    // Gives an index and not a reference, because adding further nodes may move the whole array.
    std::uint32_t newNode(Kind kind) {
        m_tree.m_nodes.emplace_back();
        m_tree.m_nodes.back().kind = kind;
        return std::uint32_t(m_tree.m_nodes.size() - 1);
    }

    void skipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool literal(const char *word, qsizetype length, Kind kind) {
        if (m_end - m_p < length || std::memcmp(m_p, word, size_t(length)) != 0)
            return fail("invalid literal");
        m_p += length;
        newNode(kind);
        return true;
    }

    bool value(int depth) {
        if (m_p == m_end)
            return fail("unexpected end");
        switch (*m_p) {
        case '{':
            // Only containers add to the depth, so the outermost one has depth 1 and a scalar is
            // never refused for its depth.
            return container(depth + 1, true);
        case '[':
            return container(depth + 1, false);
        case '"':
            return string();
        case 't':
            return literal("true", 4, Kind::True);
        case 'f':
            return literal("false", 5, Kind::False);
        case 'n':
            return literal("null", 4, Kind::Null);
        default:
            return number();
        }
    }

    // Children are parsed before their parent's slots are written, so that each container's slots
    // end up side by side. For {"a":[1,2]} the nodes are 0 map, 1 name, 2 array, 3 and 4 numbers.
    // The array finishes first and writes slots 3, 4; the map then adds 1, 2, which gives it first
    // 2 and count 1.
    bool container(int depth, bool isMap) {
        // The check comes before any recursion into children, so the limit also bounds how deep
        // the call stack gets.
        if (depth > StrictJson::kMaxDepth)
            return fail("nested too deeply");
        const char close = isMap ? '}' : ']';
        ++m_p;
        // The container takes its node before its children take theirs; the index pushed for a
        // child below relies on this.
        const std::uint32_t self = newNode(isMap ? Kind::Map : Kind::Array);
        // Entries below the mark belong to enclosing containers that are still open and must be
        // left alone.
        const size_t mark = m_scratch.size();
        std::uint32_t count = 0;
        skipSpace();
        if (m_p != m_end && *m_p == close) {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                if (isMap) {
                    if (m_p == m_end || *m_p != '"')
                        return fail("expected a member name");
                    // The next node made will be the name's, so its index is known before string()
                    // runs.
                    m_scratch.push_back(std::uint32_t(m_tree.m_nodes.size()));
                    if (!string())
                        return false;
                    skipSpace();
                    if (m_p == m_end || *m_p != ':')
                        return fail("expected ':'");
                    ++m_p;
                    skipSpace();
                }
                // This holds for containers too, since they create their own node before those of
                // their children.
                m_scratch.push_back(std::uint32_t(m_tree.m_nodes.size()));
                if (!value(depth))
                    return false;
                // Counts members, not slots: a map fills two slots for each one counted here.
                ++count;
                skipSpace();
                if (m_p == m_end)
                    return fail(isMap ? "unterminated object" : "unterminated array");
                if (*m_p == ',') {
                    ++m_p;
                    // Going round again demands another element, so a trailing comma fails: in
                    // [1,] the bracket is taken for the start of a value and refused.
                    continue;
                }
                if (*m_p == close) {
                    ++m_p;
                    break;
                }
                return fail(isMap ? "expected ',' or '}'" : "expected ',' or ']'");
            }
        }
        // The node is looked up only now, because a reference taken before the children were
        // parsed could point into an array that has since moved.
        JsonTree::Node &node = m_tree.m_nodes[self];
        // For a container, first is the place in the slots where its children start.
        node.first = std::uint32_t(m_tree.m_slots.size());
        node.count = count;
        m_tree.m_slots.insert(m_tree.m_slots.end(), m_scratch.begin() + std::ptrdiff_t(mark),
                              m_scratch.end());
        // Drops this container's entries and leaves the parent's as they were, with the capacity
        // kept for the next container.
        m_scratch.resize(mark);
        return true;
    }

    // Checks the whole string but copies nothing. Both member names and values come through here,
    // and the caller must have seen the opening quote.
    bool string() {
        ++m_p; // '"'
        const char *start = m_p;
        bool escaped = false;
        for (;;) {
            if (m_p == m_end)
                return fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"')
                break;
            // Raw control characters have to be escaped in JSON, so a line break inside quotes
            // ends the parse.
            if (c < 0x20)
                return fail("control character in string");
            if (c >= 0x80) {
                const int length = utf8SequenceLength(reinterpret_cast<const unsigned char *>(m_p),
                                                      reinterpret_cast<const unsigned char *>(m_end));
                if (length == 0)
                    return fail("invalid UTF-8");
                // Steps over the whole sequence at once, so its later bytes are not taken for
                // first bytes.
                m_p += length;
                continue;
            }
            if (c != '\\') {
                ++m_p;
                continue;
            }
            // A string without this mark can be read straight from the text, which spares
            // toString() and value() the decoding.
            escaped = true;
            ++m_p;
            if (m_p == m_end)
                return fail("unterminated string");
            const char e = *m_p++;
            if (e == 'u') {
                char32_t cp;
                if (!readHex4(m_p, m_end, cp))
                    return fail("invalid \\u escape");
                m_p += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    char32_t low;
                    if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u' ||
                        !readHex4(m_p + 2, m_end, low) || low < 0xDC00 || low > 0xDFFF)
                        return fail("lone surrogate");
                    m_p += 6;
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate");
                }
            } else if (!std::strchr("\"\\/bfnrt", e) || e == '\0') {
                return fail("invalid escape");
            }
        }
        const std::uint32_t index = newNode(Kind::String);
        JsonTree::Node &node = m_tree.m_nodes[index];
        node.escaped = escaped;
        // For a string, first is an offset into the text and count the raw length in bytes,
        // without quotes and with the escapes still in place. For "a\n" written with the escape,
        // count is 3.
        node.first = std::uint32_t(start - m_begin);
        node.count = std::uint32_t(m_p - start);
        ++m_p; // '"'
        return true;
    }

    // Walks the JSON grammar first and converts afterwards, so forms that only the conversion
    // would accept do not get through. Any character that starts no other value also ends up here,
    // hence the general wording of the first failure.
    bool number() {
        const char *start = m_p;
        bool integral = true;
        auto digits = [this] {
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        };
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        if (m_p == m_end || *m_p < '0' || *m_p > '9')
            return fail("invalid value");
        // A leading zero stands alone. In 01 the 1 is left over, and the caller refuses it.
        if (*m_p == '0')
            ++m_p;
        else
            digits();
        if (m_p != m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9')
                return fail("invalid number");
            digits();
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            // An exponent makes the number a real even when its value is whole: 1e2 is stored as
            // the Double 100.
            integral = false;
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9')
                return fail("invalid number");
            digits();
        }
        if (integral) {
            qint64 v = 0;
            const auto r = std::from_chars(start, m_p, v);
            // The conversion reports an error when the value does not fit, as with
            // 9223372036854775808, one past the largest; the code then falls through to the real.
            if (r.ec == std::errc() && r.ptr == m_p) {
                m_tree.m_nodes[newNode(Kind::Integer)].integer = v;
                return true;
            }
            // Beyond 64 bits: kept as a real.
        }
        double d = 0;
        const auto r = std::from_chars(start, m_p, d);
        // A number too large for a double, such as 1e400, fails the whole document instead of
        // becoming infinity.
        if (r.ec != std::errc() || r.ptr != m_p || !std::isfinite(d))
            return fail("number out of range");
        m_tree.m_nodes[newNode(Kind::Double)].real = d;
        return true;
    }

    JsonTree &m_tree;
    const char *m_begin;
    const char *m_p;
    const char *m_end;
    // A stack of child indices shared by all containers still open; each one works above its own
    // mark and cuts back to it when it closes.
    std::vector<std::uint32_t> m_scratch;
};

// Takes over the text and gives a tree only when all of it is valid. error may be null and is
// written only on failure.
std::optional<JsonTree> JsonTree::parse(QByteArray text, QString *error) {
    JsonTree tree;
    // The text has to be in place before the parser is made, because the constructor takes its
    // pointers from it.
    tree.m_text = std::move(text);
    // Offsets, lengths and node indices are stored in 32 bits, so longer text could not be
    // addressed.
    if (tree.m_text.size() >= qsizetype(UINT32_MAX)) {
        if (error)
            *error = QStringLiteral("document too large");
        return std::nullopt;
    }
    JsonTreeParser parser(tree);
    if (!parser.document()) {
        if (error)
            *error = parser.error;
        return std::nullopt;
    }
    return tree;
}

// The other readers lean on this: without a tree the kind is Undefined, and no node is looked up.
JsonNode::Kind JsonNode::kind() const {
    return m_tree ? m_tree->m_nodes[m_index].kind : Kind::Undefined;
}

qint64 JsonNode::toInteger() const {
    if (!m_tree)
        return 0;
    const auto &node = m_tree->m_nodes[m_index];
    if (node.kind == Kind::Integer)
        return node.integer;
    if (node.kind == Kind::Double) {
        // Cut toward zero; a real beyond what 64 bits hold gives the nearest end rather than the
        // undefined result of a plain conversion. 2^63 itself is already out of range.
        constexpr double kLimit = 9223372036854775808.0;
        if (node.real >= kLimit)
            return std::numeric_limits<qint64>::max();
        // The lower limit, -2^63, is itself a valid 64-bit value, so including it in this test
        // changes nothing.
        if (node.real <= -kLimit)
            return std::numeric_limits<qint64>::min();
        // Within the limits the conversion is defined and drops the fraction: 2.7 gives 2 and -2.7
        // gives -2.
        return qint64(node.real);
    }
    return 0;
}

double JsonNode::toDouble() const {
    if (!m_tree)
        return 0;
    const auto &node = m_tree->m_nodes[m_index];
    if (node.kind == Kind::Double)
        return node.real;
    if (node.kind == Kind::Integer)
        return double(node.integer);
    return 0;
}

// Makes a new string on each call, so a result needed more than once is worth keeping. Anything
// but a string gives an empty one.
QString JsonNode::toString() const {
    if (!isString())
        return {};
    const auto &node = m_tree->m_nodes[m_index];
    const char *start = m_tree->m_text.constData() + node.first;
    if (!node.escaped)
        return QString::fromUtf8(start, node.count);
    return QString::fromUtf8(decodeEscaped(start, start + node.count));
}

// Counts elements for an array and pairs for a map; any other kind gives 0.
qsizetype JsonNode::size() const {
    return isArray() || isMap() ? m_tree->m_nodes[m_index].count : 0;
}

JsonNode JsonNode::at(qsizetype index) const {
    // A wrong kind or index gives a handle without a tree, so lookups can be chained and checked
    // once at the end.
    if (!isArray() || index < 0 || index >= size())
        return {};
    return JsonNode(m_tree, m_tree->m_slots[m_tree->m_nodes[m_index].first + size_t(index)]);
}

JsonNode JsonNode::keyAt(qsizetype index) const {
    if (!isMap() || index < 0 || index >= size())
        return {};
    // Names and values alternate in the slots. In a map with first 4, pair 1 has its name in slot
    // 6 and its value in slot 7.
    return JsonNode(m_tree, m_tree->m_slots[m_tree->m_nodes[m_index].first + 2 * size_t(index)]);
}

JsonNode JsonNode::valueAt(qsizetype index) const {
    if (!isMap() || index < 0 || index >= size())
        return {};
    return JsonNode(m_tree, m_tree->m_slots[m_tree->m_nodes[m_index].first + 2 * size_t(index) + 1]);
}

// Searches the pairs in text order, so the time grows with the size of the map and the first of
// several equal names wins. A missing name gives an Undefined node.
JsonNode JsonNode::value(QLatin1String key) const {
    if (!isMap())
        return {};
    const auto &self = m_tree->m_nodes[m_index];
    const char *text = m_tree->m_text.constData();
    for (std::uint32_t i = 0; i < self.count; ++i) {
        const std::uint32_t keyIndex = m_tree->m_slots[self.first + 2 * i];
        const auto &name = m_tree->m_nodes[keyIndex];
        const bool match = name.escaped ? JsonNode(m_tree, keyIndex).toString() == key
                                        : (qsizetype(name.count) == key.size() &&
                                           std::memcmp(text + name.first, key.data(), name.count) == 0);
        if (match)
            return JsonNode(m_tree, m_tree->m_slots[self.first + 2 * i + 1]);
    }
    return {};
}

namespace {
// Writes a node and everything below it, depth first. The recursion goes no deeper than the
// nesting the parser let through.
void writeCbor(QCborStreamWriter &out, const JsonNode &node) {
    switch (node.kind()) {
    case JsonNode::Kind::Undefined:
        out.append(QCborSimpleType::Undefined);
        return;
    case JsonNode::Kind::Null:
        out.append(nullptr);
        return;
    case JsonNode::Kind::False:
    case JsonNode::Kind::True:
        out.append(node.toBool());
        return;
    case JsonNode::Kind::Integer:
        out.append(node.toInteger());
        return;
    case JsonNode::Kind::Double:
        out.append(node.toDouble());
        return;
    case JsonNode::Kind::String: {
        // A CBOR text string must be UTF-8, so the decoded text is converted back before it is
        // written.
        const QByteArray utf8 = node.toString().toUtf8();
        out.appendTextString(utf8.constData(), utf8.size());
        return;
    }
    case JsonNode::Kind::Array:
        // The length is announced up front, so exactly that many elements have to follow before
        // endArray().
        out.startArray(quint64(node.size()));
        for (qsizetype i = 0; i < node.size(); ++i)
            writeCbor(out, node.at(i));
        out.endArray();
        return;
    case JsonNode::Kind::Map:
        // The announced length counts pairs, and each pair is written as name, then value.
        out.startMap(quint64(node.size()));
        for (qsizetype i = 0; i < node.size(); ++i) {
            writeCbor(out, node.keyAt(i));
            writeCbor(out, node.valueAt(i));
        }
        out.endMap();
        return;
    }
}
} // namespace

// Converts by way of encoded bytes: the subtree is written as CBOR and read back as one value,
// which owns its data and no longer needs the tree.
QCborValue JsonNode::toCbor() const {
    QByteArray bytes;
    {
        // The inner block ends the writer's life before the bytes are read.
        QCborStreamWriter writer(&bytes);
        writeCbor(writer, *this);
    }
    return QCborValue::fromCbor(bytes);
}
