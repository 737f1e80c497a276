#include "core/json/strict_json.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <limits>

namespace {

class Parser {
public:
    Parser(const QByteArray &text, QCborStreamWriter &out)
        : m_p(text.constData()), m_end(text.constData() + text.size()), m_out(out) {}

    bool document() {
        skipSpace();
        if (!value(0))
            return false;
        skipSpace();
        if (m_p != m_end)
            return fail("garbage after the value");
        return true;
    }

    QString error;

private:
    bool fail(const char *reason) {
        if (error.isEmpty())
            error = QString::fromLatin1(reason);
        return false;
    }

    void skipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool literal(const char *word, qsizetype length) {
        if (m_end - m_p < length || std::memcmp(m_p, word, size_t(length)) != 0)
            return fail("invalid literal");
        m_p += length;
        return true;
    }

    bool value(int depth) {
        if (m_p == m_end)
            return fail("unexpected end");
        switch (*m_p) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            QByteArray utf8;
            if (!string(utf8))
                return false;
            m_out.appendTextString(utf8.constData(), utf8.size());
            return true;
        }
        case 't':
            if (!literal("true", 4))
                return false;
            m_out.append(true);
            return true;
        case 'f':
            if (!literal("false", 5))
                return false;
            m_out.append(false);
            return true;
        case 'n':
            if (!literal("null", 4))
                return false;
            m_out.append(nullptr);
            return true;
        default:
            return number();
        }
    }

    bool object(int depth) {
        if (depth > StrictJson::kMaxDepth)
            return fail("nested too deeply");
        ++m_p; // '{'
        m_out.startMap();
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            m_out.endMap();
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_p == m_end || *m_p != '"')
                return fail("expected a member name");
            QByteArray name;
            if (!string(name))
                return false;
            m_out.appendTextString(name.constData(), name.size());
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return fail("expected ':'");
            ++m_p;
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            if (m_p == m_end)
                return fail("unterminated object");
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                m_out.endMap();
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(int depth) {
        if (depth > StrictJson::kMaxDepth)
            return fail("nested too deeply");
        ++m_p; // '['
        m_out.startArray();
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            m_out.endArray();
            return true;
        }
        for (;;) {
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            if (m_p == m_end)
                return fail("unterminated array");
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                m_out.endArray();
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool hex4(char32_t &out) {
        if (m_end - m_p < 4)
            return fail("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(m_p[i]);
            if (d < 0)
                return fail("invalid \\u escape");
            out = out * 16 + char32_t(d);
        }
        m_p += 4;
        return true;
    }

    static void appendUtf8(QByteArray &out, char32_t cp) {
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

    // Reads a string into UTF-8; raw bytes are checked as UTF-8 when the value is decoded.
    bool string(QByteArray &out) {
        ++m_p; // '"'
        const char *runStart = m_p;
        for (;;) {
            if (m_p == m_end)
                return fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                out.append(runStart, m_p - runStart);
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return fail("control character in string");
            if (c != '\\') {
                ++m_p;
                continue;
            }
            out.append(runStart, m_p - runStart);
            ++m_p;
            if (m_p == m_end)
                return fail("unterminated string");
            const char e = *m_p++;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.append(e);
                break;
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
                char32_t cp;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    char32_t low;
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                        return fail("lone surrogate");
                    m_p += 2;
                    if (!hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return fail("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate");
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                return fail("invalid escape");
            }
            runStart = m_p;
        }
    }

    bool number() {
        const char *start = m_p;
        bool integral = true;
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        if (m_p == m_end || *m_p < '0' || *m_p > '9')
            return fail("invalid value");
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p != m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9')
                return fail("invalid number");
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9')
                return fail("invalid number");
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (integral) {
            qint64 v = 0;
            const auto r = std::from_chars(start, m_p, v);
            if (r.ec == std::errc() && r.ptr == m_p) {
                m_out.append(v);
                return true;
            }
            // Too large for 64 bits: kept as a real, like any other JSON reader would.
        }
        double d = 0;
        const auto r = std::from_chars(start, m_p, d);
        if (r.ec != std::errc() || r.ptr != m_p || !std::isfinite(d))
            return fail("number out of range");
        m_out.append(d);
        return true;
    }

    const char *m_p;
    const char *m_end;
    QCborStreamWriter &m_out;
};

void write(QByteArray &out, const QCborValue &value);

void writeString(QByteArray &out, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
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
        if (!std::isfinite(d)) {
            out.append("null");
            return;
        }
        QByteArray text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan"))
            text.append(".0");
        out.append(text);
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
    default:
        out.append("null");
        return;
    }
}

} // namespace

namespace StrictJson {

std::optional<QCborValue> parse(const QByteArray &text, QString *error) {
    QByteArray cbor;
    cbor.reserve(text.size());
    QCborStreamWriter writer(&cbor);
    Parser parser(text, writer);
    if (!parser.document()) {
        if (error)
            *error = parser.error;
        return std::nullopt;
    }
    QCborParserError cborError;
    QCborValue value = QCborValue::fromCbor(cbor, &cborError);
    if (cborError.error != QCborError::NoError) {
        // The only way here is a string that is not valid UTF-8.
        if (error)
            *error = QStringLiteral("invalid UTF-8");
        return std::nullopt;
    }
    return value;
}

QByteArray serialize(const QCborValue &value) {
    QByteArray out;
    write(out, value);
    return out;
}

} // namespace StrictJson
