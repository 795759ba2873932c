#pragma once

#include <QFont>
#include <QString>
#include <optional>

// The display font and the sizes of text. Sizes are in the design's points, one point being one
// device-independent pixel; Qt's logical resolution is 96 dots per inch, so a point size of 0.75 × that
// keeps fractional sizes such as 11.5 exact, which whole pixel sizes would not.
// The type scale: every size of text by the role it plays, smallest first. A widget names its role, never a
// number of points.
namespace DS::Type {
inline constexpr qreal tiny = 8.5;      // a pin tile's number
inline constexpr qreal caption = 11;    // pills, key caps, a search field's hint, small meta text
inline constexpr qreal footnote = 11.5; // hosts, ages, footers and the notes under settings groups
inline constexpr qreal label = 12;      // chips, column headers, a card's secondary lines
inline constexpr qreal callout = 12.5;  // a row's second line, segments, section headers, summaries
inline constexpr qreal body = 13;       // buttons, row titles, text fields
inline constexpr qreal emphasis = 13.5; // a settings row's title, the viewer's title, setup steps
inline constexpr qreal headline = 14;   // empty states' titles, setup's lines, the small wordmark
inline constexpr qreal subhead = 14.5;  // a folder's name in the folders list
inline constexpr qreal title3 = 15;     // toasts, folder cards, empty panes
inline constexpr qreal title2 = 17;     // confirmations, failure panels, first-run titles
inline constexpr qreal title = 18;      // sheets' and editors' titles, an expandable title
inline constexpr qreal brand = 19;      // the popover's wordmark
inline constexpr qreal brandLarge = 20; // the sidebar's wordmark
inline constexpr qreal largeTitle = 21; // pane titles and the big sheets' titles
} // namespace DS::Type

class Fonts
{
public:
    Fonts() = delete;

    static constexpr auto kDisplayFamily = "Funnel Display";
    static constexpr auto kDisplayFile = ":/fonts/FunnelDisplay.ttf";

    // Registers the display font for this process. A missing or unreadable file is not an error: the
    // wordmark then falls back to the heavy UI font. Returns whether a font was registered.
    static bool registerDisplay(const QString& file = QString::fromLatin1(kDisplayFile));

    // The display font at weight 800, used only when the font found is exactly Funnel Display; else the
    // desktop's UI font, heavy.
    static QFont wordmark(qreal size);
    // The desktop's UI font at a size and weight, heavy unless said otherwise. The rounded system design of
    // other platforms has no counterpart here.
    static QFont rounded(qreal size, QFont::Weight weight = QFont::ExtraBold);
    // The desktop's fixed-width font at a size, at a weight when one is given (else the font's own).
    static QFont mono(qreal size, std::optional<QFont::Weight> weight = std::nullopt);
    // A font at a size in points of the design.
    static void setSize(QFont& font, qreal size);
};
