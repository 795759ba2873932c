#pragma once

class Clock;
class Defaults;

// The counters behind the question whether to ask the user for a review: asked once the application has
// been in use for a week and has plucked a fair number of links, and never again once answered.
namespace ReviewAsk {

// Called once per newly plucked link: remembers the time of the first pluck (seconds since 1970 under
// "firstPluckAt", only while absent) and counts the pluck under "pluckCount".
void notePluck(Defaults& defaults, const Clock& clock);

// Whether the menu should ask now: not answered yet ("reviewAskDone"), more than 24 plucks, and at least
// seven days since a first pluck that is on record. A first pluck time removed by hand holds the ask back
// until the next pluck records a new one.
bool due(const Defaults& defaults, const Clock& clock);

// The user answered the ask (or opened the review form): it is never due again.
void done(Defaults& defaults);

} // namespace ReviewAsk
