#pragma once

#include <QByteArray>
#include <QStringView>

// JSON text written straight into a buffer, byte for byte as QJsonDocument writes it, for files too big to
// build as a document first.
namespace JsonText {

// A JSON string exactly as QJsonDocument writes it: UTF-8, the short escapes for quote, backslash and the
// named controls, \u00XX for the other controls, and \uXXXX for a surrogate without its partner. One
// difference: a text that starts with a byte order mark starts with its escape, because a reader drops a
// mark written as bytes there and the text would not read back as it was.
void appendString(QByteArray& out, QStringView text);

} // namespace JsonText
