#pragma once

#include "media/SiteIconImages.h"
#include "store/SavedLink.h"

#include <QImage>
#include <QRectF>
#include <optional>

class Look;
class QPainter;

// The 1.91 : 1 picture at the top of a link's cards: the page's preview image scaled to fill the frame
// (cropped), a shimmering field while the page is being fetched, or a placeholder in the folder's colour with
// the site icon and host. Square corners: the card that holds it rounds them. Showing a cover is what asks
// for its preview; the list and the card do that through CoverRequests.
class PreviewCover
{
public:
    static constexpr double kAspect = 1.91;

    enum class Content
    {
        Image,
        Loading,
        Placeholder,
    };

    struct State
    {
        QImage image;         // the preview, or null
        bool loading = false; // a fetch of the address is queued or running
        double shimmerPhase = -1;
        std::optional<SiteIconImages::Icon> icon;
    };

    static double height(double width) { return width / kAspect; }
    static Content content(const State& state);
    // Draws the cover into `frame`, clipped to it.
    static void paint(QPainter& painter, const QRectF& frame, const SavedLink& link, const State& state,
                      const Look& look);
};
