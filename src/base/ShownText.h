#pragma once

#include <QString>

// Untrusted text (titles, notes, folder names, hosts) as it is drawn. Explicit direction controls in a value
// (embeddings, overrides and isolates, U+202A–U+202E and U+2066–U+2069) are dropped, so "invoice <U+202E>fdp.exe"
// cannot pass for "invoice exe.pdf", and the value is drawn as one isolated run, so right-to-left letters in
// it never move the text drawn around it. What is stored is never changed; only what is drawn.
namespace ShownText {

// The value as one isolated run, its own direction taken from its first strong letter.
QString isolated(const QString& text);
// As isolated(), for places that show one line: each line break (CR, LF, CR LF, U+0085, U+2028, U+2029)
// reads as one space.
QString oneLine(const QString& text);
// The text without its direction controls, not isolated: for a sentence that holds a value, such as a
// question about a named folder.
QString withoutControls(const QString& text);
// What names a link: its title, or its address when the title holds nothing but white space.
QString title(const QString& title, const QString& address);

} // namespace ShownText
