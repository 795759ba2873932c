#pragma once

class LoginItem;
class Notice;

// The "Open at login" switch's setter: asks for the change, reads the status back and tells the user how it
// went with one notice at most in the end (each notice replaces the one before). Returns whether the item is
// now enabled, which is what the switch shows.
namespace LoginSwitch {
bool change(LoginItem& item, Notice& notice, bool requested);
} // namespace LoginSwitch
