#pragma once

#include "base/Appearance.h"
#include "store/FolderColors.h"

#include <QColor>
#include <QString>
#include <array>
#include <optional>

class Defaults;

// Every colour the windows draw with lives in this header; widgets hold no colour literal. A colour is a
// pair: one 0xRRGGBB value for the dark appearance, one for the light, each with an opacity, resolved at the
// moment of drawing so that an appearance change repaints without rebuilding anything. A fixed colour is a
// pair whose two halves are equal. Pairs are written dark first, as the design tables give them.
struct ColorPair
{
    quint32 dark = 0;  // 0xRRGGBB; bits above the 24 colour bits are ignored
    quint32 light = 0; // 0xRRGGBB
    float darkOpacity = 1;
    float lightOpacity = 1;

    static constexpr ColorPair fixed(quint32 rgb, float opacity = 1) { return {rgb, rgb, opacity, opacity}; }
    // The same pair at other opacities.
    constexpr ColorPair withOpacity(float dark_, float light_) const { return {dark, light, dark_, light_}; }
    constexpr ColorPair withOpacity(float both) const { return withOpacity(both, both); }

    QColor resolve(ColorScheme scheme) const
    {
        const bool isDark = scheme == ColorScheme::Dark;
        QColor color(QRgb((isDark ? dark : light) & 0xFFFFFFu));
        const float opacity = isDark ? darkOpacity : lightOpacity;
        if (opacity < 1)
            color.setAlphaF(opacity);
        return color;
    }

    constexpr bool operator==(const ColorPair&) const = default;
};

// A token's name as the gallery and the tests show it.
struct NamedColor
{
    const char* name;
    ColorPair pair;
};

// The shared tokens.
namespace DS {
inline constexpr ColorPair ink{.dark = 0xEDEDE6, .light = 0x111213};     // strongest text and titles
inline constexpr ColorPair text{.dark = 0xDCDCD4, .light = 0x1F2021};    // regular text
inline constexpr ColorPair body{.dark = 0xC3C9D0, .light = 0x3A424B};    // body text
inline constexpr ColorPair quiet{.dark = 0xA3AAB3, .light = 0x4A535C};   // secondary text
inline constexpr ColorPair muted{.dark = 0x8E959E, .light = 0x6E7781};   // muted text; the default icon colour
inline constexpr ColorPair faint{.dark = 0x7D858F, .light = 0x7D8690};   // faintest text
inline constexpr ColorPair label{.dark = 0x7A828C, .light = 0x8A929B};   // group and field labels
inline constexpr ColorPair navIcon{.dark = 0xAEB6BF, .light = 0x485560}; // sidebar navigation icons
inline constexpr ColorPair line{.dark = 0x2C2D2B, .light = 0xE6E4DC};    // separator lines
inline constexpr ColorPair rowLine{.dark = 0x262725, .light = 0xEEECE5}; // separators between rows
inline constexpr ColorPair field{.dark = 0x262726, .light = 0xEFEEE8};   // backgrounds of fields and chips
inline constexpr ColorPair border{.dark = 0x3A3B38, .light = 0xDCDAD1};  // borders
inline constexpr ColorPair live{.dark = 0xFF5C9E, .light = 0xF0337F};    // update notices: update strip, update card
inline constexpr ColorPair window{.dark = 0x161716, .light = 0xF7F6F1};  // window and pane backgrounds
inline constexpr ColorPair panel{.dark = 0x1B1C1B, .light = 0xF2F1EB};   // sheet and inspector backgrounds
inline constexpr ColorPair danger{.dark = 0xE07A63, .light = 0xC4553F};  // destructive actions and errors
inline constexpr ColorPair card{.dark = 0x222321, .light = 0xFFFFFF};    // raised surfaces: cards, buttons, search
inline constexpr ColorPair segment{.dark = 0x3A3F47, .light = 0xFFFFFF}; // the selected segment of a segmented control
inline constexpr ColorPair segmentTrack{.dark = 0x262726, .light = 0xF4F3EE}; // the track of a segmented control
inline constexpr ColorPair sidebar{.dark = 0x0C0C0D, .light = 0x111213};      // the library sidebar, dark in both
// A wash laid over the sidebar's surfaces: blue-grey at 35% in the dark appearance, white at 89% in the light.
inline constexpr ColorPair sidebarWash{
    .dark = 0x202328, .light = 0xFFFFFF, .darkOpacity = 0.35f, .lightOpacity = 0.89f};
// The one-point divider between the sidebar and the content, and the sidebar's own dividers.
inline constexpr ColorPair hairline{.dark = 0xFFFFFF, .light = 0x000000, .darkOpacity = 0.08f, .lightOpacity = 0.07f};

// Pairs single views draw with, named for what they draw.
// The floating surfaces: classic toast card, menu bar popover, notice capsule (over the frosted material).
inline constexpr ColorPair floating{.dark = 0x1B1D21, .light = 0xFBFBFA};
// The notice capsule's icon tile and its icon: the sky tile's colours written out.
inline constexpr ColorPair noticeTile{.dark = 0x0F3C45, .light = 0xD8F8FF};
inline constexpr ColorPair noticeIcon{.dark = 0x3ED7F6, .light = 0x0099BD};
inline constexpr ColorPair toggleOff{.dark = 0x3A3B38, .light = 0xD6D5CD};     // a switch's track when off
inline constexpr ColorPair toggleOnAcid = ColorPair::fixed(0xA5CC1E);          // a switch's track when on, acid accent
inline constexpr ColorPair newFlash{.dark = 0x2C3A46, .light = 0xDDE7EF};      // the flash behind a new item
inline constexpr ColorPair agentOn{.dark = 0x6FCB98, .light = 0x2D8A5C};       // a connected agent in the AI settings
inline constexpr ColorPair agentDot = ColorPair::fixed(0x3F9D6B);              // the dot of a connected agent
inline constexpr ColorPair browserLabel{.dark = 0x4A5058, .light = 0xB7BDC3};  // a row's browser label; folder rows
inline constexpr ColorPair folderRowText{.dark = 0xB5CCDD, .light = 0x3F5A6D}; // the folders pane's folder row
inline constexpr ColorPair folderRowRing{.dark = 0x3A3F46, .light = 0xDDE1E5}; // rings around site icons on folders
inline constexpr ColorPair newFolderDash{.dark = 0x3E434A, .light = 0xC9CFD5}; // the new-folder tile's dashed edge
// The folder artwork: white paper and badge in both appearances, whatever the folder's colour.
inline constexpr ColorPair peekPaper = ColorPair::fixed(0xFFFFFF);                // a peeking link card
inline constexpr ColorPair peekTitle = ColorPair::fixed(0x2A3038);                // its title
inline constexpr ColorPair peekHost = ColorPair::fixed(0x8A929B);                 // its host
inline constexpr ColorPair peekShadow = ColorPair::fixed(0x1E2832, 0.18f);        // its shadow
inline constexpr ColorPair folderFrontShadow = ColorPair::fixed(0x1E2832, 0.06f); // cast upwards by the front
inline constexpr ColorPair folderShine = ColorPair::fixed(0xFFFFFF, 0.55f);       // the line along the front's top
inline constexpr ColorPair folderBadge = ColorPair::fixed(0xFFFFFF, 0.75f);       // the unread badge's capsule
inline constexpr ColorPair folderBadgeText = ColorPair::fixed(0x3A424B);          // the unread badge's text
inline constexpr ColorPair miniPaperShadow = ColorPair::fixed(0x000000, 0.1f);    // the small folder's paper
inline constexpr ColorPair bulkBarShadow = ColorPair::fixed(0x000000, 0.12f);     // a bulk bar's wide shadow
inline constexpr ColorPair bulkBarEdgeShadow = ColorPair::fixed(0x000000, 0.06f); // and its close one
// The library sidebar, dark in both appearances: a row under the pointer, its icon then, the collapse button's
// wash (drawn at the wash's own opacity), and the feedback flyout's bug and idea icons.
inline constexpr ColorPair sidebarRowHover = ColorPair::fixed(0xFFFFFF, 0.06f);
inline constexpr ColorPair sidebarIconHover = ColorPair::fixed(0xE4E7EA);
inline constexpr ColorPair sidebarWhite = ColorPair::fixed(0xFFFFFF);
inline constexpr ColorPair feedbackBug = ColorPair::fixed(0xE07A63);
inline constexpr ColorPair feedbackIdea = ColorPair::fixed(0xE9C46A);
// The motion kit's effects: the hover wash's default tint (drawn at the wash's own opacity), the shadow under a
// lifted view, and the bright middle of the loading sweep.
inline constexpr ColorPair hoverWash = ColorPair::fixed(0x000000);
inline constexpr ColorPair liftShadow = ColorPair::fixed(0x000000, 0.18f);
inline constexpr ColorPair shimmerBand = ColorPair::fixed(0xFFFFFF, 0.75f);

// Fixed colours of surfaces that are dark in both appearances.
inline constexpr ColorPair dropIconDisc = ColorPair::fixed(0x26292E); // the disc under the liquid toast's icon
inline constexpr ColorPair dropSubtitle = ColorPair::fixed(0xA3ABB4); // the liquid toast's subtitle
inline constexpr ColorPair toastShadow = ColorPair::fixed(0x141E3C);  // the classic toast card's two shadows
inline constexpr ColorPair obInk = ColorPair::fixed(0x111213);        // onboarding ink; the review card
inline constexpr ColorPair obLime = ColorPair::fixed(0xC8F031);       // onboarding lime; the review card's button
inline constexpr ColorPair reviewTitle = ColorPair::fixed(0xF4F4EE);  // the review card's count line
inline constexpr ColorPair reviewText = ColorPair::fixed(0xA9A9A1);   // the review card's sentence
inline constexpr ColorPair reviewLater = ColorPair::fixed(0xC9C9C1);  // the review card's "Not now"
inline constexpr ColorPair reviewLaterFill = ColorPair::fixed(0xFFFFFF, 0.08f); // and its fill
// The reader page's code blocks: a grey wash that reads on either appearance.
inline constexpr ColorPair readerCode = ColorPair::fixed(0x7F7F7F, 0.1f);
// Sheets, menus and scroll bars: the wash over a window under a sheet, the shadow a sheet or menu casts, the
// white of a destructive button's title, and an overlaid scroll bar's thumb (a lighter or darker veil of the
// surface under it).
inline constexpr ColorPair sheetScrim{.dark = 0x000000, .light = 0x000000, .darkOpacity = 0.45f, .lightOpacity = 0.22f};
inline constexpr ColorPair sheetShadow = ColorPair::fixed(0x000000, 0.28f);
inline constexpr ColorPair onDanger = ColorPair::fixed(0xFFFFFF);
inline constexpr ColorPair scrollThumb{.dark = 0xFFFFFF, .light = 0x000000, .darkOpacity = 0.32f, .lightOpacity = 0.3f};

// The stored tokens by name, in declaration order.
inline constexpr std::array kTokens{
    NamedColor{"ink", ink},
    NamedColor{"text", text},
    NamedColor{"body", body},
    NamedColor{"quiet", quiet},
    NamedColor{"muted", muted},
    NamedColor{"faint", faint},
    NamedColor{"label", label},
    NamedColor{"navIcon", navIcon},
    NamedColor{"line", line},
    NamedColor{"rowLine", rowLine},
    NamedColor{"field", field},
    NamedColor{"border", border},
    NamedColor{"live", live},
    NamedColor{"window", window},
    NamedColor{"panel", panel},
    NamedColor{"danger", danger},
    NamedColor{"card", card},
    NamedColor{"segment", segment},
    NamedColor{"segmentTrack", segmentTrack},
    NamedColor{"sidebar", sidebar},
    NamedColor{"sidebarWash", sidebarWash},
    NamedColor{"hairline", hairline},
};
} // namespace DS

// The eight accents the user chooses from, in the order of the appearance settings' swatches.
enum class AccentChoice
{
    Acid,
    Pebble,
    Ultramarine,
    Plum,
    Pink,
    Clay,
    Sage,
    Ink,
};

// An accent's four roles.
struct AccentColors
{
    ColorPair color;  // text, icons, outlines and rings on the ordinary surfaces
    ColorPair fill;   // filled shapes (primary button, tick box, chip, switch) and the base of the tints
    ColorPair onFill; // text and icons placed on the fill
    ColorPair onDark; // the accent on surfaces dark in both appearances (the liquid toast): fixed
};

namespace Accents {
inline constexpr auto kKey = "accent";
inline constexpr std::array kAll{AccentChoice::Acid, AccentChoice::Pebble, AccentChoice::Ultramarine,
                                 AccentChoice::Plum, AccentChoice::Pink,   AccentChoice::Clay,
                                 AccentChoice::Sage, AccentChoice::Ink};

// "acid" ... "ink": the stored name.
QString name(AccentChoice accent);
// The accent with exactly this name (case counts), or none.
std::optional<AccentChoice> fromName(const QString& name);
// The chosen accent, read afresh: the stored "accent" when it names one exactly, else acid.
AccentChoice choice(const Defaults& defaults);
const AccentColors& colors(AccentChoice accent);
} // namespace Accents

// The accent-dependent tokens: made from the accent in force when they are asked for.
namespace DS {
// The accent's fill at one opacity in the light and another in the dark appearance.
constexpr ColorPair tint(const AccentColors& accent, float light, float dark)
{
    return accent.fill.withOpacity(dark, light);
}
// The accent wash of selected rows, pills, settings rows and the classic toast card.
constexpr ColorPair soft(const AccentColors& accent)
{
    return tint(accent, 0.15f, 0.1f);
}
// The lighter wash of a library row under the pointer.
constexpr ColorPair hover(const AccentColors& accent)
{
    return tint(accent, 0.07f, 0.045f);
}
} // namespace DS

// A folder's three fixed paints: the folder drawing's back and the two tones of its front.
struct FolderPaint
{
    ColorPair back;
    ColorPair front;
    ColorPair front2;
};

namespace FolderPaints {
// The folder's icon and glyph tint.
ColorPair icon(FolderColor color);
FolderPaint paint(FolderColor color);
} // namespace FolderPaints

// The six paints of the rounded tiles that carry the icons of settings rows.
enum class TilePaint
{
    Sky,
    Lavender,
    Mint,
    Peach,
    Butter,
    Rose,
};

struct TileColors
{
    ColorPair back; // the tile
    ColorPair icon; // the icon on it
};

namespace TilePaints {
inline constexpr std::array kAll{TilePaint::Sky,   TilePaint::Lavender, TilePaint::Mint,
                                 TilePaint::Peach, TilePaint::Butter,   TilePaint::Rose};
QString name(TilePaint paint);
TileColors colors(TilePaint paint);
} // namespace TilePaints
