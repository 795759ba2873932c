#pragma once

class Clock;
class Defaults;

// The counters behind the question whether to ask the user for a review.
namespace ReviewAsk {

// Called once per newly plucked link: remembers the time of the first pluck (seconds since 1970 under
// "firstPluckAt", only while absent) and counts the pluck under "pluckCount".
void notePluck(Defaults& defaults, const Clock& clock);

} // namespace ReviewAsk
