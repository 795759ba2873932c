/*
 * Maps dampings onto a fixed table of Spring objects. Each slot is paired with a stateless
 * sampling function generated from its index, and those functions are handed to QEasingCurve.
 */
#include "motion/SpringEasing.h"

#include "motion/Spring.h"

#include <QMutex>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Written once under the lock, before the slot's function is handed out; read without it afterwards.
std::array<std::optional<Spring>, SpringEasing::kSlots> g_springs;
QMutex g_lock;

template <int Slot> qreal sample(qreal progress)
{
    return g_springs[Slot]->valueForProgress(progress);
}

template <int... Slots> constexpr auto makeFunctions(std::integer_sequence<int, Slots...>)
{
    return std::array<QEasingCurve::EasingFunction, sizeof...(Slots)>{&sample<Slots>...};
}

constexpr auto kFunctions = makeFunctions(std::make_integer_sequence<int, SpringEasing::kSlots>());

int slotFor(double damping)
{
    // Passed through Spring so that a damping of zero or less matches what the stored spring
    // keeps, and equal dampings therefore land in the same slot.
    const double wanted = Spring(1.0, damping).damping();
    const QMutexLocker locker(&g_lock);
    // Slots fill in order, so the first empty slot ends the search. When all are full, the slot
    // with the closest stored damping is returned.
    int nearest = 0;
    for (int i = 0; i < SpringEasing::kSlots; ++i) {
        if (!g_springs[i]) {
            // The response is irrelevant to the normalised shape.
            g_springs[i].emplace(1.0, wanted);
            return i;
        }
        if (g_springs[i]->damping() == wanted)
            return i;
        if (std::abs(g_springs[i]->damping() - wanted) < std::abs(g_springs[nearest]->damping() - wanted))
            nearest = i;
    }
    return nearest;
}

} // namespace

QEasingCurve SpringEasing::curve(double damping)
{
    QEasingCurve curve;
    curve.setCustomType(kFunctions[slotFor(damping)]);
    return curve;
}
