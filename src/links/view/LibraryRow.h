#pragma once

#include "design/Metrics.h"
#include "links/view/ItemMarks.h"
#include "media/SiteIconImages.h"
#include "store/SavedLink.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <optional>

class Look;
class QPainter;

// The list row of one saved link, drawn by the links list for each row on screen: a tick box, the site icon,
// the title over the host, the folder pill, the source application ("From") and the saved date, which gives
// way to Copy and Open buttons while the pointer rests on an active link. The row is 10 points in from the
// list's edges; inside that, 10 points of padding left and right and 9 above and below (5 when compact).
class LibraryRow
{
public:
    // What the row shows besides its link, from the list and the settings.
    struct Options
    {
        bool showFolder = true;
        bool showFrom = true;
        // How far a column coming or going has come in, 0 to 1: it takes that share of its width and shows at
        // that opacity.
        double folderShown = 1;
        double fromShown = 1;
        bool tickBox = true;  // the list can tick the link
        bool canCopy = true;  // the hover Copy button
        bool canOpen = true;  // the hover Open button
        bool compact = false; // "compactRows"
        bool showSiteIcons = true;
        bool highlightUnread = true; // "showUnreadDots"
        bool autoSort = true;
        QDateTime now;
    };

    // The row's look of the moment; hovering shows the buttons of an active link.
    struct State : ItemMarks
    {
        bool highlightDrawn = true; // false: the list draws the selection highlight itself, gliding
        std::optional<SiteIconImages::Icon> icon;
        QImage appIcon; // the source application's icon, or none
        double flash = 0;
        // The folder pill changing: the pill of `oldFolder` leaves while the new one comes in, 0 to 1.
        std::optional<QString> oldFolder;
        double pillChange = 1;
    };

    struct Geometry
    {
        QRectF highlight; // the rounded area inside the margins
        QRectF tick;      // the 18-point box; clicks count 6 points around it
        QRectF siteIcon;
        QRectF text;
        QRectF folder;
        QRectF from;
        QRectF saved;
        QRectF copy; // empty when there is no such button
        QRectF open;
    };

    static double height(bool compact);
    static Geometry layout(const QRectF& row, const Options& options);
    // Whether the hover buttons show: hovering an active link that has at least one of them.
    static bool showsActions(const SavedLink& link, const Options& options, const State& state);

    static void paint(QPainter& painter, const QRectF& row, const SavedLink& link, const Options& options,
                      const State& state, const Look& look);
    // The folder pill: "Sorting…" while the link waits for filing, else its folder; `left` centred vertically
    // at `centreY`. Answers its width.
    static double paintPill(QPainter& painter, double left, double centreY, const SavedLink& link, bool sorting,
                            const Look& look);
    // The From column's label: the source's icon (16 points, when there is one) and name, or a dash.
    static void paintSource(QPainter& painter, const QRectF& column, const SavedLink& link, const QImage& appIcon,
                            const Look& look);
};
