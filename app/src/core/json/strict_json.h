#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QString>

#include <optional>

// A JSON reader that keeps what Qt's own parser loses: Qt 6.4's QJsonDocument stores 443.0 as
// the integer 443, but our readers must treat the integer 443 and the real 443.0 differently.
//
// parse() gives the document as a QCborValue: a number written without fraction or exponent that
// fits in 64 bits is an integer (isInteger()), every other number a double; object members keep
// their order (a repeated member name keeps its first value). Strict RFC 8259: one value, nothing
// but white space around it, no comments or trailing commas, valid UTF-8, finite numbers, nesting
// at most kMaxDepth deep. Any violation gives none and, when asked, a short reason.
namespace StrictJson {

inline constexpr int kMaxDepth = 512;

std::optional<QCborValue> parse(const QByteArray &text, QString *error = nullptr);

// A reply body as the readers take it: the document when it parses, the raw text when it does not
// (a proxy's page, a bare word), null when it is empty or white space only.
QCborValue parseBody(const QByteArray &body);

// The compact JSON text of a value; the counterpart of parse() (integers stay integers, a whole
// real keeps a ".0" so that it reads back as a real).
QByteArray serialize(const QCborValue &value);

// The text of a finite real in its shortest form that reads back the same, with ".0" kept on
// whole values ("443.0", "0.1", "1e+21").
QByteArray realText(double value);

} // namespace StrictJson
