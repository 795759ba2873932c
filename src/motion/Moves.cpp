/*
 * Builds the beat lists for small icon animations from two helpers: hold() gives a beat with no
 * pose, only a length, and to() moves to a pose along a named curve for a given time. Icon names
 * are matched against a fixed table, and any other name gets a hop.
 */
#include "motion/Moves.h"

#include <array>

namespace {

using Curve = Beat::Curve;

Beat hold(double seconds)
{
    // Placed first in grab() and keyPress() to delay the moves that follow it.
    return {std::nullopt, Curve::Snappy, seconds};
}

Beat to(Pose pose, Curve curve, double seconds)
{
    return {pose, curve, seconds};
}

struct IconMove
{
    const char* name;
    QList<Beat> beats;
};

// Compared in this order; the first equal name wins.
const std::array<IconMove, 6>& iconMoves()
{
    // Poses use designated initialisers, so unnamed fields keep their rest values: {.y = -5} is 5
    // points up, at scale 1, with no turn.
    static const std::array<IconMove, 6> moves{{
        {"tray-duotone",
         {to({.y = -5}, Curve::Quick, 0.12), to({.y = 1, .sx = 1.12, .sy = 0.88}, Curve::Snappy, 0.12),
          to(Pose::rest(), Curve::Snappy, 0.21)}},
        {"books-duotone",
         {to({.rot = -14}, Curve::Snappy, 0.2), to({.rot = 6}, Curve::Snappy, 0.15),
          to(Pose::rest(), Curve::Snappy, 0.15)}},
        {"eye-closed-duotone", {to({.sy = 0.12}, Curve::Linear, 0.13), to(Pose::rest(), Curve::Quick, 0.17)}},
        {"hourglass-medium-duotone", {to({.rot = 180}, Curve::Gentle, 0.6)}},
        {"archive-duotone",
         {to({.y = -3}, Curve::Quick, 0.15), to({.y = 1, .sx = 1.12, .sy = 0.84}, Curve::Snappy, 0.12),
          to(Pose::rest(), Curve::Snappy, 0.18)}},
        {"gear-six-duotone", {to({.rot = 60}, Curve::Snappy, 0.4)}},
    }};
    return moves;
}

} // namespace

QList<Beat> Moves::grab()
{
    return {hold(0.12), to(Pose::scale(0.78), Curve::Quick, 0.08), to(Pose::scale(1.1), Curve::Snappy, 0.10),
            to(Pose::rest(), Curve::Snappy, 0.14)};
}

QList<Beat> Moves::keyPress(int n)
{
    // For n = 3 the hold lasts 0.36 s; then the cap dips 2 points in 0.06 s and springs back in
    // 0.14 s.
    return {hold(n * 0.12), to({.y = 2}, Curve::Quick, 0.06), to(Pose::rest(), Curve::Snappy, 0.14)};
}

QList<Beat> Moves::icon(const QString& name)
{
    for (const IconMove& move : iconMoves()) {
        if (name == QLatin1String(move.name))
            return move.beats;
    }
    return {to({.y = -6, .sx = 1.04, .sy = 1.04}, Curve::Quick, 0.2), to({.sx = 1.12, .sy = 0.88}, Curve::Snappy, 0.15),
            to(Pose::rest(), Curve::Snappy, 0.2)};
}

QPointF Moves::anchor(const QString& name)
{
    static const QStringList centred = {QStringLiteral("eye-closed-duotone"),
                                        QStringLiteral("hourglass-medium-duotone"), QStringLiteral("gear-six-duotone")};
    return centred.contains(name) ? QPointF(0.5, 0.5) : QPointF(0.5, 1.0);
}
