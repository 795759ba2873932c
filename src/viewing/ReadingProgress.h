#pragma once

#include <QVariant>
#include <optional>

// How far a page has been read, as its progress script reports it, and when reading counts as finished.
namespace ReadingProgress {

// Read to the end (0.97 or more) and open at least 8 seconds.
bool finishedReading(double fraction, double seconds);

// The fraction a report carries: numbers only, limited to 0..1; nothing for anything else (text, true,
// infinity, not-a-number).
std::optional<double> fraction(const QVariant& body);

} // namespace ReadingProgress
