/*
 * Counts plucks in defaults for the review-ask question.
 */
#include "store/ReviewAsk.h"

#include "store/Clock.h"
#include "store/Defaults.h"

namespace ReviewAsk {

void notePluck(Defaults& defaults, const Clock& clock)
{
    if (!defaults.contains(QStringLiteral("firstPluckAt")))
        defaults.setValue(QStringLiteral("firstPluckAt"), double(clock.now().toMSecsSinceEpoch()) / 1000.0);
    defaults.setValue(QStringLiteral("pluckCount"), defaults.integerValue(QStringLiteral("pluckCount")) + 1);
}

} // namespace ReviewAsk
