/*
 * Keeps the review-ask state in the defaults: notePluck stamps the first pluck once and counts
 * every pluck, due weighs that count and the time since the stamp against the clock, and done sets
 * the flag that makes due false for good.
 */
#include "base/ReviewAsk.h"

#include "base/Clock.h"
#include "base/Defaults.h"

namespace ReviewAsk {

namespace {

// The count must exceed this, so the 25th pluck is the first that can make the ask due.
constexpr qint64 kPlucksBeforeAsking = 24;
constexpr double kWeekSeconds = 604'800;

// A stored number, or the number a text starts with; 0 for anything else, as the platform's defaults read
// a double.
double doubleValue(const Defaults& defaults, const QString& key)
{
    const QVariant stored = defaults.value(key);
    switch (stored.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return stored.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = stored.toString().trimmed().toDouble(&ok);
        return ok ? number : 0;
    }
    default:
        return 0;
    }
}

} // namespace

void notePluck(Defaults& defaults, const Clock& clock)
{
    if (!defaults.contains(QStringLiteral("firstPluckAt")))
        defaults.setValue(QStringLiteral("firstPluckAt"), double(clock.now().toMSecsSinceEpoch()) / 1000.0);
    defaults.setValue(QStringLiteral("pluckCount"), defaults.integerValue(QStringLiteral("pluckCount")) + 1);
}

bool due(const Defaults& defaults, const Clock& clock)
{
    if (defaults.boolValue(QStringLiteral("reviewAskDone")))
        return false;
    if (defaults.integerValue(QStringLiteral("pluckCount")) <= kPlucksBeforeAsking)
        return false;
    const double first = doubleValue(defaults, QStringLiteral("firstPluckAt"));
    // A first pluck time that is missing, unreadable or not positive reads as 0 here and keeps the
    // ask back.
    if (first <= 0)
        return false;
    const double now = double(clock.now().toMSecsSinceEpoch()) / 1000.0;
    return now - first >= kWeekSeconds;
}

void done(Defaults& defaults)
{
    defaults.setValue(QStringLiteral("reviewAskDone"), true);
}

} // namespace ReviewAsk
