#pragma once

class Notice;
class Pasteboard;
struct SavedLink;

// Puts the link's address, and nothing else, on the clipboard and confirms it with the notice "Link copied".
// Whether the clipboard took the text is not known here; the notice shows in any case.
void copyLink(const SavedLink& link, Pasteboard& pasteboard, Notice& notice);
