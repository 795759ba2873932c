#pragma once

#include <QString>
#include <QStringView>

// HTML character references, as bookmark files written by browsers and services hold them in titles and
// addresses.
namespace HtmlEntities {

// `text` with every character reference decoded in one pass: the named ones of the HTML standard's table
// (with their ";"), and decimal or hexadecimal ones ("&#039;", "&#x27;", the ";" optional) with the standard's
// repairs (zero, surrogates and numbers beyond Unicode give U+FFFD; 128 to 159 read as Windows-1252). Anything
// else that starts with "&" is kept as written. A decoded "&" never starts another reference.
QString decode(QStringView text);

} // namespace HtmlEntities
