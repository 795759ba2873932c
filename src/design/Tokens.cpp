#include "design/Tokens.h"

#include "base/Defaults.h"

namespace {

// Every accent but acid fills with its own colour and puts dark ink or white on it; acid's fill stays the
// bright lime in both appearances while its colour darkens to olive in the light one.
constexpr AccentColors accent(quint32 dark, quint32 light)
{
    return {{dark, light}, {dark, light}, {.dark = 0x14181C, .light = 0xFFFFFF}, ColorPair::fixed(dark)};
}

constexpr std::array<AccentColors, 8> kAccents{
    AccentColors{{.dark = 0xC8F031, .light = 0x4F6B00},
                 ColorPair::fixed(0xC8F031),
                 ColorPair::fixed(0x111213),
                 ColorPair::fixed(0xC8F031)},
    accent(0x3ED7F6, 0x0099BD), // pebble
    accent(0x9EBFFF, 0x5E7EDF), // ultramarine
    accent(0xCCAFFF, 0x916ED2), // plum
    accent(0xF6A1E4, 0xBA5EA8), // pink
    accent(0xFFA18D, 0xCF5D48), // clay
    accent(0xAAD274, 0x6A951D), // sage
    accent(0xD5D9DE, 0x2B2F36), // ink
};

constexpr std::array<const char*, 8> kAccentNames{"acid", "pebble", "ultramarine", "plum",
                                                  "pink", "clay",   "sage",        "ink"};

struct FolderColorValues
{
    ColorPair icon;
    FolderPaint paint;
};

constexpr FolderColorValues folder(quint32 dark, quint32 light, quint32 back, quint32 front, quint32 front2)
{
    return {{dark, light}, {ColorPair::fixed(back), ColorPair::fixed(front), ColorPair::fixed(front2)}};
}

// In the order of FolderColor.
constexpr std::array<FolderColorValues, 7> kFolders{
    folder(0x7FA3FF, 0x2E6BFF, 0x8DAEFF, 0xD6E2FF, 0xB4C9FF), // blue
    folder(0xB3A2FF, 0x7A5CFF, 0xB3A3FF, 0xE6E0FF, 0xCDC2FF), // lavender
    folder(0xFF7FB0, 0xF0337F, 0xFF94BE, 0xFFDCEA, 0xFFB9D5), // rose
    folder(0x4FD99F, 0x00A86B, 0x6FD4A9, 0xC9F2DF, 0x9DE3C4), // mint
    folder(0xFFA54D, 0xF27A00, 0xFFB16A, 0xFFE3C7, 0xFFCA97), // peach
    folder(0xF2C43D, 0xC99500, 0xEFCB5A, 0xFBEDB8, 0xF5DD88), // butter
    folder(0xB4B4AA, 0x5E5E57, 0xB9B9B0, 0xE6E6DF, 0xD0D0C8), // slate
};

// In the order of TilePaint: background (dark, light), icon (dark, light).
constexpr std::array<TileColors, 6> kTiles{
    TileColors{{0x0F3C45, 0xD8F8FF}, {0x3ED7F6, 0x0099BD}}, // sky
    TileColors{{0x38304C, 0xF4EDFF}, {0xCCAFFF, 0x916ED2}}, // lavender
    TileColors{{0x153E32, 0xDBFAEF}, {0x55DDB9, 0x00A17A}}, // mint
    TileColors{{0x4C2B25, 0xFFEAE3}, {0xFFA18D, 0xCF5D48}}, // peach
    TileColors{{0x453116, 0xFFEFD9}, {0xF6B45B, 0xBB7200}}, // butter
    TileColors{{0x452B40, 0xFFE9FB}, {0xF6A1E4, 0xBA5EA8}}, // rose
};

constexpr std::array<const char*, 6> kTileNames{"sky", "lavender", "mint", "peach", "butter", "rose"};

} // namespace

QString Accents::name(AccentChoice accent)
{
    return QString::fromLatin1(kAccentNames[size_t(accent)]);
}

std::optional<AccentChoice> Accents::fromName(const QString& name)
{
    for (AccentChoice accent : kAll) {
        if (name == QLatin1String(kAccentNames[size_t(accent)]))
            return accent;
    }
    return std::nullopt;
}

AccentChoice Accents::choice(const Defaults& defaults)
{
    const QVariant stored = defaults.value(QString::fromLatin1(kKey));
    if (stored.typeId() != QMetaType::QString)
        return AccentChoice::Acid;
    return fromName(stored.toString()).value_or(AccentChoice::Acid);
}

const AccentColors& Accents::colors(AccentChoice accent)
{
    return kAccents[size_t(accent)];
}

ColorPair FolderPaints::icon(FolderColor color)
{
    return kFolders[size_t(color)].icon;
}

FolderPaint FolderPaints::paint(FolderColor color)
{
    return kFolders[size_t(color)].paint;
}

QString TilePaints::name(TilePaint paint)
{
    return QString::fromLatin1(kTileNames[size_t(paint)]);
}

TileColors TilePaints::colors(TilePaint paint)
{
    return kTiles[size_t(paint)];
}
