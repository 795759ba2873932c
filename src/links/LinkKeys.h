#pragma once

#include "navigation/LibrarySection.h"
#include "store/LinkRows.h"
#include "store/SavedLink.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <functional>

class LibraryNav;
class LinkSelection;
class LinkStore;

// What the keys do while the links list or grid has the keyboard focus. The key logic knows no widgets: the
// view hands over the key, its modifiers and whether it is a repeat, and learns whether the key was used.
namespace LinkKeys {

enum class Key
{
    Up, // with Shift: the pick grows by the link moved to
    Down,
    Return, // Return or Enter
    Space,  // with Ctrl: ticks or unticks the selected link
    P,
    SelectAll, // Ctrl+A
    Escape,
    Delete, // Delete or Backspace
    Other,
};

// What a key acts on: the section list as shown and the places it changes.
struct Context
{
    LinkSelection& selection;
    LinkStore& store;
    LibraryNav& nav;
    const LinkRows& list;
    const LibrarySection& section;
    // Asks whether to delete these links forever, and does it on a yes.
    std::function<void(const QSet<QUuid>&)> deleteForever = {};
};

struct Press
{
    Key key = Key::Other;
    bool command = false; // Ctrl held, other modifiers or not
    bool shift = false;   // Shift held
    bool repeat = false;  // an auto-repeat of a held key
};

// The key as this list reads it, from Qt's key code.
Key fromQt(int qtKey, bool command);

// Acts on the key and answers whether it was used (false passes it on). The arrows act on every press,
// repeats included; opening and pinning act on the first press only, so a held key neither opens a link
// over and over nor flips its pin and rewrites the library at every repeat (a repeat is still used, so it
// does not reach anyone else). Delete archives the picked links that are listed, or else the selected link; in
// the Archive it asks to delete those forever instead.
bool press(const Context& context, const Press& press);

} // namespace LinkKeys
