#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <optional>

// Lenient field readers shared by the model readers. A member that is missing or JSON null is
// "absent"; a member of the wrong kind where a number or a text is required throws
// ModelFormatError naming the member (never its value, which may be a secret link).
namespace JsonFields {

inline bool isAbsent(const QCborValue &value) { return value.isUndefined() || value.isNull(); }

// Any JSON value as text: texts as they are, integers in decimal, reals in their shortest form
// with ".0" kept on whole values (so "443.0" never passes for the integer 443), true/false,
// null as "null", arrays and objects as compact JSON.
QString textForm(const QCborValue &value);

// A number (integer or real) as a real; absent gives none.
std::optional<double> optionalReal(const QCborValue &value, const char *name);
// A number cut toward zero to an integer; absent gives none. A number no int can hold fails.
std::optional<int> optionalTruncatedInt(const QCborValue &value, const char *name);
// A text; absent gives none.
std::optional<QString> optionalText(const QCborValue &value, const char *name);

} // namespace JsonFields
