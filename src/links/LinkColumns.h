#pragma once

#include "navigation/LibrarySection.h"

// Which optional columns the links list shows at a pane width: rows and the column header follow the same
// rule and the same widths. The pane counts as 1000 points wide until it has been measured.
namespace LinkColumns {

inline constexpr double kUnmeasuredWidth = 1000;
inline constexpr double kFolder = 110;
inline constexpr double kFrom = 96;
inline constexpr double kSaved = 66;
inline constexpr double kSpacing = 12;

// Not in a folder's own section (every row would name the same folder), and from 640 points.
inline bool showFolder(const LibrarySection& section, double paneWidth)
{
    return section.kind() != LibrarySection::Kind::Folder && paneWidth >= 640;
}
inline bool showFrom(double paneWidth)
{
    return paneWidth >= 540;
}

} // namespace LinkColumns
