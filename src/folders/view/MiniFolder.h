#pragma once

#include "design/Tokens.h"

#include <QPointF>
#include <QSizeF>

class Look;
class QPainter;

// The small folder of a folder row, 46 × 36 points: tab, back, a sheet of paper when the folder holds links,
// and the front in the folder's two front tones.
class MiniFolder
{
public:
    static constexpr QSizeF kSize{46, 36};

    MiniFolder() = delete;
    static void paint(QPainter& painter, const QPointF& topLeft, const FolderPaint& paint, bool hasLinks,
                      const Look& look);
};
