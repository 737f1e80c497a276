/*
 * Converts between JSON text and CBOR values. Reading goes through a JsonTree, whose root is
 * converted while the tree is still alive, since nodes point into it. Writing walks the value
 * recursively and appends to one shared byte array, with integers and reals formatted on separate
 * paths.
 */
#include "core/json/strict_json.h"

#include "core/json/json_tree.h"

#include <QCborArray>
#include <QCborMap>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

void write(QByteArray &out, const QCborValue &value);

// Copies plain stretches whole and breaks them only at a byte that needs an escape. For a"b the
// loop flushes a at index 1, sets runStart to 2 and adds the escaped quote; the append after the
// loop adds b.
void writeString(QByteArray &out, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Where char is signed, the bytes of non-ASCII characters would be negative without this
        // cast, fall below 0x20 and be escaped one by one.
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.constData() + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
            out.append(buf);
        }
        }
    }
    out.append(utf8.constData() + runStart, utf8.size() - runStart);
    out.append('"');
}

void write(QByteArray &out, const QCborValue &value) {
    switch (value.type()) {
    case QCborValue::Integer:
        out.append(QByteArray::number(value.toInteger()));
        return;
    case QCborValue::Double: {
        const double d = value.toDouble();
        // JSON has no infinity or NaN, so these become null instead of text that parse() would
        // reject.
        out.append(std::isfinite(d) ? StrictJson::realText(d) : QByteArray("null"));
        return;
    }
    case QCborValue::True:
        out.append("true");
        return;
    case QCborValue::False:
        out.append("false");
        return;
    case QCborValue::String:
        writeString(out, value.toString());
        return;
    case QCborValue::Array: {
        out.append('[');
        bool first = true;
        for (const QCborValue &item : value.toArray()) {
            if (!first)
                out.append(',');
            first = false;
            write(out, item);
        }
        out.append(']');
        return;
    }
    case QCborValue::Map: {
        out.append('{');
        bool first = true;
        const QCborMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            writeString(out, it.key().toString());
            out.append(':');
            write(out, it.value());
        }
        out.append('}');
        return;
    }
    // Null lands here together with types JSON cannot express, such as byte strings, so the output
    // stays valid.
    default:
        out.append("null");
        return;
    }
}

} // namespace

namespace StrictJson {

std::optional<QCborValue> parse(const QByteArray &text, QString *error) {
    const std::optional<JsonTree> tree = JsonTree::parse(text, error);
    if (!tree)
        return std::nullopt;
    return tree->root().toCbor();
}

QCborValue parseBody(const QByteArray &body) {
    // Tested before parsing, because an empty body fails to parse and would come back as an empty
    // string instead of null.
    if (body.trimmed().isEmpty())
        return QCborValue(QCborValue::Null);
    if (std::optional<QCborValue> parsed = parse(body))
        return *parsed;
    return QCborValue(QString::fromUtf8(body));
}

QByteArray realText(double value) {
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    // 443.0 formats as 443 and gains the suffix; 1e+21 already reads back as a real because of its
    // exponent.
    if (!text.contains('.') && !text.contains('e'))
        text.append(".0");
    return text;
}

QByteArray serialize(const QCborValue &value) {
    QByteArray out;
    write(out, value);
    return out;
}

} // namespace StrictJson
