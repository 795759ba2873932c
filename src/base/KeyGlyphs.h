#pragma once

#include <QString>
#include <QStringList>

// How modifier keys are named on screen. The stored shortcut and the texts name the modifiers Command,
// Control, Option and Shift, or by their glyphs; this desktop's keyboards say Ctrl, Super and Alt instead,
// and Command is taken by Ctrl (the key that plays its part here). Every place that shows a modifier goes through this
// one helper.
namespace KeyGlyphs {

// The name shown for a stored modifier's word ("control", "option", "shift", "command") or glyph
// ("⌃", "⌥", "⇧", "⌘"): "Super", "Alt", "Shift", "Ctrl". Any other text comes back unchanged, so a key
// label such as "D" or "Space" can be passed through as well.
QString shown(const QString& wordOrGlyph);
// A text as this desktop reads it: each run of modifier glyphs becomes their shown names joined with "+",
// together with the key that follows the run, and the return glyph "↩" becomes "Enter" ("⌃⌘S" reads
// "Super+Ctrl+S", "Open (⌘↩)" reads "Open (Ctrl+Enter)", "⌘1–3" reads "Ctrl+1–3"). A glyph followed by a
// space or by sentence punctuation stands alone ("Use ⌃, ⌥ or ⌘ with a key" reads "Use Super, Alt or Ctrl
// with a key").
QString shownText(const QString& text);
// The shown names of the modifiers in `storedMask`, in the fixed order Control, Option, Shift, Command
// (0x1100 gives "Super", "Ctrl").
QStringList modifierNames(quint32 storedMask);
// A whole shortcut for display: the shown names of the modifiers in `storedMask`, in the fixed order
// Control, Option, Shift, Command, then the key label, joined with "+" ("Ctrl+D").
QString shortcut(quint32 storedMask, const QString& keyLabel);

} // namespace KeyGlyphs
