#pragma once

#include "design/Metrics.h"
#include "links/view/ItemMarks.h"
#include "widgets/PreviewCover.h"

#include <QDateTime>

// The card of one saved link in the links grid: the preview cover with a tick box in its corner (while
// ticked or hovered), an unread dot, the title on up to two lines, the site icon and host, the folder pill,
// the source application's icon and the saved date. A selected or ticked card has a 2.5-point accent border;
// a hovered one lifts 2 points over a deeper shadow.
class LinkCard
{
public:
    static constexpr double kRadius = DS::Radius::card;
    static constexpr double kTitleMinHeight = 34;
    static constexpr double kLift = 2;

    // The card's look of the moment; the hover deepens the shadow and shows the tick box.
    struct State : ItemMarks
    {
        bool tickBox = true; // the grid can tick the link
        double lift = 0;     // points the card is raised (0 under reduced motion)
        // How far the accent border of a selected or ticked card has come in, 0 to 1; none: as marked now.
        std::optional<double> border;
        bool highlightUnread = true;
        QDateTime now;
        PreviewCover::State cover;
        std::optional<SiteIconImages::Icon> icon;
        QImage appIcon;
    };

    struct Geometry
    {
        QRectF card;
        QRectF cover;
        QRectF tick; // the 18-point box
        QRectF title;
    };

    // The card's height at a width: the cover and the text below it, the title area at least 34 high.
    static double height(double width);
    static Geometry layout(const QRectF& card);
    static bool showsTick(const State& state) { return state.tickBox && (state.ticked || state.hovering); }
    // Draws the card in `card` (its resting place; the lift is applied here) with its shadow.
    static void paint(QPainter& painter, const QRectF& card, const SavedLink& link, const State& state,
                      const Look& look);
};
