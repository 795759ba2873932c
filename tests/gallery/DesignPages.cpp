/*
 * Draws the design reference sheets: colour tokens, accents, folder colours, settings tiles, icons
 * and the wordmark. Each factory sizes a Sheet from the number of entries it will show, then gives
 * it a callback that paints through the current Look using the shared title and caption helpers.
 * swatch and folderArt are drawing helpers shared by the callbacks. addDesignPages registers the
 * factories under page names.
 */
#include "Gallery.h"
#include "GallerySheet.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Tokens.h"

#include <QDir>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <functional>

namespace {

using namespace Gallery;

// A swatch over a checker, so that translucent colours show what they are.
void swatch(QPainter& p, const Look& look, const QRectF& box, const QColor& color)
{
    // The clip keeps the card fill, the checker and the colour inside the rounded corners.
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    p.save();
    p.setClipPath(shape);
    p.fillRect(box, look(DS::card));
    // Each 6-pixel row is shifted 6 pixels right when its row index int((y − top) / 6) is odd, and
    // squares are 12 apart. For example, the row at top + 6 starts at left + 6, which gives a
    // checkerboard.
    for (qreal y = box.top(); y < box.bottom(); y += 6)
        for (qreal x = box.left() + (int((y - box.top()) / 6) % 2) * 6; x < box.right(); x += 12)
            p.fillRect(QRectF(x, y, 6, 6), look(DS::field));
    // Painted over the checker, so any alpha in the colour lets the pattern show through.
    p.fillRect(box, color);
    // Restored before the outline so the border stroke is not clipped to the shape, which would
    // cut off its outer half.
    p.restore();
    p.setPen(QPen(look(DS::border), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

QWidget* tokensPage()
{
    constexpr int kColumns = 4, kCell = 200, kRow = 64;
    // Two extra cells hold soft and hover. The count is rounded up: with 14 tokens, (16 + 3) / 4
    // gives 4 rows.
    const int rows = int((DS::kTokens.size() + 2 + kColumns - 1) / kColumns);
    return new Sheet(
        QSize(kMargin * 2 + kColumns * kCell, 60 + rows * kRow + kMargin), [](QPainter& p, const Look& look) {
            title(p, look, QStringLiteral("Colour tokens"));
            QList<std::pair<QString, QColor>> cells;
            for (const NamedColor& token : DS::kTokens)
                cells.append({QString::fromLatin1(token.name), look(token.pair)});
            cells.append({QStringLiteral("soft (acid)"), look.soft()});
            cells.append({QStringLiteral("hover (acid)"), look.hover()});
            for (int i = 0; i < cells.size(); ++i) {
                // Cell i sits in column i % 4 and row i / 4. Subtracting 12 from the cell size
                // leaves the gap between cells.
                const QRectF cell(kMargin + (i % kColumns) * kCell, 60 + (i / kColumns) * kRow, kCell - 12, kRow - 12);
                swatch(p, look, QRectF(cell.left(), cell.top(), 52, 52), cells[i].second);
                caption(p, look, QRectF(cell.left() + 62, cell.top() + 6, 130, 20), cells[i].first, DS::ink, 13,
                        QFont::Bold);
                caption(p, look, QRectF(cell.left() + 62, cell.top() + 26, 130, 18), hex(cells[i].second));
            }
        });
}

QWidget* accentsPage()
{
    constexpr int kRow = 64;
    // Heading band plus one 64-pixel row per accent.
    const int height = 96 + int(Accents::kAll.size()) * kRow;
    return new Sheet(QSize(kMargin * 2 + 760, height), [](QPainter& p, const Look& page) {
        title(p, page, QStringLiteral("Accents"));
        const QStringList heads{QStringLiteral("color"), QStringLiteral("fill · onFill"), QStringLiteral("onDark"),
                                QStringLiteral("soft"), QStringLiteral("hover")};
        for (int c = 0; c < heads.size(); ++c)
            caption(p, page, QRectF(kMargin + 130 + c * 120, 52, 110, 18), heads[c], DS::label, 11, QFont::Bold);
        int row = 0;
        for (AccentChoice choice : Accents::kAll) {
            // Keeps the page's scheme but swaps in each accent, so only the accent colours change
            // from row to row.
            const Look look(page.scheme(), choice);
            // Rows start at 76 and are 64 apart: the first at 76, the second at 140.
            const qreal y = 76 + row++ * kRow;
            caption(p, page, QRectF(kMargin, y, 120, 48), Accents::name(choice), DS::ink, 14, QFont::Bold);
            qreal x = kMargin + 130;
            // color: text and an icon on the ordinary surface
            swatch(p, page, QRectF(x, y, 100, 48), page(DS::card));
            p.setFont(Fonts::rounded(DS::Type::title3));
            p.setPen(look.accent());
            p.drawText(QRectF(x + 34, y, 60, 48), Qt::AlignVCenter, QStringLiteral("Aa"));
            DuoIcon::shared().paint(p, QRectF(x + 10, y + 15, 18, 18), QStringLiteral("star-duotone"), look.accent());
            x += 120;
            // fill with its onFill label, as the primary button draws it
            QPainterPath button;
            button.addRoundedRect(QRectF(x, y + 6, 100, 36), 9, 9);
            p.fillPath(button, look.accentFill());
            p.setFont(Fonts::rounded(DS::Type::body, QFont::DemiBold));
            p.setPen(look.onAccent());
            p.drawText(QRectF(x, y + 6, 100, 36), Qt::AlignCenter, QStringLiteral("Save"));
            x += 120;
            // onDark on the always-dark toast drop
            QPainterPath drop;
            drop.addRoundedRect(QRectF(x, y, 100, 48), 24, 24);
            p.fillPath(drop, page(DS::obInk));
            DuoIcon::shared().paint(p, QRectF(x + 12, y + 13, 22, 22), QStringLiteral("hand-grabbing-duotone"),
                                    look.accentOnDark());
            p.setFont(Fonts::rounded(DS::Type::body));
            p.setPen(look.accentOnDark());
            p.drawText(QRectF(x + 40, y, 60, 48), Qt::AlignVCenter, QStringLiteral("Pluck"));
            x += 120;
            swatch(p, page, QRectF(x, y, 100, 48), look.soft());
            caption(p, page, QRectF(x + 8, y + 28, 90, 16), hex(look.soft()), DS::muted, 10);
            x += 120;
            swatch(p, page, QRectF(x, y, 100, 48), look.hover());
            caption(p, page, QRectF(x + 8, y + 28, 90, 16), hex(look.hover()), DS::muted, 10);
        }
    });
}

QString standardNames(FolderColor color)
{
    // Each name is passed to FolderColors::standard and listed under the colour it returns. A
    // colour no name maps to gets an empty string.
    const QStringList names{QStringLiteral("Dev"),    QStringLiteral("News"),    QStringLiteral("AI"),
                            QStringLiteral("Design"), QStringLiteral("Reading"), QStringLiteral("Video"),
                            QStringLiteral("Other"),  QStringLiteral("Inbox"),   QStringLiteral("any other")};
    QStringList out;
    for (const QString& name : names)
        if (FolderColors::standard(name) == color)
            out.append(name);
    return out.join(QStringLiteral(", "));
}

// The folder drawing in its three paints: a back with a tab, and a front in two tones.
void folderArt(QPainter& p, const Look& look, const QRectF& box, const FolderPaint& paint)
{
    QPainterPath back;
    // The back is a body lowered 8 pixels plus a tab 42% as wide and 20 high. Winding fill and
    // simplified() merge the two rounded shapes into one outline, so their overlap is filled once.
    back.addRoundedRect(QRectF(box.left(), box.top() + 8, box.width(), box.height() - 8), 8, 8);
    back.addRoundedRect(QRectF(box.left(), box.top(), box.width() * 0.42, 20), 6, 6);
    back.setFillRule(Qt::WindingFill);
    p.fillPath(back.simplified(), look(paint.back));
    QPainterPath front;
    // The front begins 22 pixels down, just below the 20-pixel tab. It shades vertically from
    // front at its top edge to front2 at its bottom edge.
    const QRectF face(box.left(), box.top() + 22, box.width(), box.height() - 22);
    front.addRoundedRect(face, 8, 8);
    QLinearGradient tones(face.topLeft(), face.bottomLeft());
    tones.setColorAt(0, look(paint.front));
    tones.setColorAt(1, look(paint.front2));
    p.fillPath(front, tones);
}

QWidget* foldersPage()
{
    constexpr int kCell = 150;
    // One 150-pixel column per folder colour.
    const int width = kMargin * 2 + int(FolderColors::kAll.size()) * kCell;
    return new Sheet(QSize(width, 300), [](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("Folder colours"));
        int i = 0;
        for (FolderColor color : FolderColors::kAll) {
            const qreal x = kMargin + i++ * kCell;
            folderArt(p, look, QRectF(x, 60, 120, 90), FolderPaints::paint(color));
            DuoIcon::shared().paint(p, QRectF(x, 164, 24, 24), QStringLiteral("folder-simple-duotone"),
                                    look(FolderPaints::icon(color)));
            caption(p, look, QRectF(x + 30, 164, 110, 24), FolderColors::name(color), FolderPaints::icon(color), 14,
                    QFont::Bold);
            caption(p, look, QRectF(x, 194, 140, 16), hex(look(FolderPaints::icon(color))), DS::muted, 10);
            const FolderPaint paint = FolderPaints::paint(color);
            // The first character of the second and third hex strings is dropped to keep the line
            // of three values short.
            caption(p, look, QRectF(x, 212, 140, 16),
                    hex(look(paint.back)) + u' ' + hex(look(paint.front)).mid(1) + u' ' +
                        hex(look(paint.front2)).mid(1),
                    DS::faint, 9);
            p.setFont(Fonts::rounded(10));
            p.setPen(look(DS::quiet));
            p.drawText(QRectF(x, 234, 130, 40), Qt::AlignLeft | Qt::TextWordWrap, standardNames(color));
        }
    });
}

QWidget* tilesPage()
{
    constexpr int kCell = 120;
    // One 120-pixel column per tile paint. icons[i] pairs the i-th paint with the i-th icon name.
    return new Sheet(QSize(kMargin * 2 + int(TilePaints::kAll.size()) * kCell, 150), [](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("Settings tiles"));
        const QStringList icons{QStringLiteral("gear-six-duotone"),        QStringLiteral("palette-duotone"),
                                QStringLiteral("database-duotone"),        QStringLiteral("brain-duotone"),
                                QStringLiteral("arrow-circle-up-duotone"), QStringLiteral("keyboard-duotone")};
        int i = 0;
        for (TilePaint paint : TilePaints::kAll) {
            const qreal x = kMargin + i * kCell;
            const TileColors tile = TilePaints::colors(paint);
            QPainterPath box;
            box.addRoundedRect(QRectF(x, 62, 28, 28), 8, 8);
            p.fillPath(box, look(tile.back));
            DuoIcon::shared().paint(p, QRectF(x + 6, 68, 16, 16), icons[i], look(tile.icon));
            caption(p, look, QRectF(x + 36, 62, 80, 28), TilePaints::name(paint), DS::ink, 13, QFont::Bold);
            caption(p, look, QRectF(x, 96, 110, 16), hex(look(tile.back)), DS::muted, 10);
            caption(p, look, QRectF(x, 112, 110, 16), hex(look(tile.icon)), DS::muted, 10);
            ++i;
        }
    });
}

QWidget* iconsPage()
{
    // The names are the directory's entries with their last four characters removed, and they are
    // used as icon names below.
    QStringList names = QDir(QString::fromLatin1(DuoIcon::kRoot)).entryList();
    for (QString& name : names)
        name.chop(4);
    constexpr int kColumns = 4, kCell = 250, kRow = 34;
    // Rounded-up row count: 9 icons in 4 columns gives 3 rows.
    const int rows = int((names.size() + kColumns - 1) / kColumns);
    return new Sheet(QSize(kMargin * 2 + kColumns * kCell, 90 + rows * kRow), [names](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("Icons at 18 and 24 points"));
        caption(p, look, QRectF(kMargin, 44, 600, 18), QStringLiteral("%1 icons, drawn in muted").arg(names.size()),
                DS::label, 11);
        // An unknown name is drawn at the fourth column's x in the caption line, showing how
        // DuoIcon paints a name it cannot find.
        const qreal missing = kMargin + 3 * kCell;
        DuoIcon::shared().paint(p, QRectF(missing, 44, 18, 18), QStringLiteral("no-such-icon"), look(DS::muted));
        DuoIcon::shared().paint(p, QRectF(missing + 24, 41, 24, 24), QStringLiteral("no-such-icon"), look(DS::muted));
        caption(p, look, QRectF(missing + 56, 41, kCell - 60, 24), QStringLiteral("a missing icon"), DS::text, 10.5);
        for (int i = 0; i < names.size(); ++i) {
            const qreal x = kMargin + (i % kColumns) * kCell;
            const qreal y = 74 + (i / kColumns) * kRow;
            // The 18-point icon is lowered 3 pixels, (24 − 18) / 2, to centre it beside the
            // 24-point one.
            DuoIcon::shared().paint(p, QRectF(x, y + 3, 18, 18), names[i], look(DS::muted));
            DuoIcon::shared().paint(p, QRectF(x + 24, y, 24, 24), names[i], look(DS::muted));
            caption(p, look, QRectF(x + 56, y, kCell - 60, 24), names[i], DS::text, 10.5);
        }
    });
}

QWidget* wordmarkPage()
{
    return new Sheet(QSize(kMargin * 2 + 620, 320), [](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("Wordmark"));
        qreal y = 56;
        // Each line is size × 1.4 high plus a 12-pixel gap, so y runs 56, 124, 175.2 and ends at
        // 206.8, where the sidebar sample starts.
        for (qreal size : {40.0, 28.0, 14.0}) {
            p.setFont(Fonts::wordmark(size));
            p.setPen(look(DS::ink));
            p.drawText(QRectF(kMargin, y, 400, size * 1.4), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Brambin"));
            caption(p, look, QRectF(kMargin + 420, y, 200, size * 1.4),
                    QStringLiteral("%1 · %2 pt").arg(QFontInfo(Fonts::wordmark(size)).family()).arg(size));
            y += size * 1.4 + 12;
        }
        // On the always-dark sidebar, in the accent as it shows on dark surfaces.
        QPainterPath bar;
        bar.addRoundedRect(QRectF(kMargin, y + 6, 400, 64), 12, 12);
        p.fillPath(bar, look(DS::sidebar));
        DuoIcon::shared().paint(p, QRectF(kMargin + 18, y + 24, 28, 28), QStringLiteral("hand-grabbing-duotone"),
                                look.accentOnDark());
        p.setFont(Fonts::wordmark(28));
        // Resolved for the dark scheme whatever the page's scheme is, matching the sidebar's fill.
        p.setPen(DS::ink.resolve(ColorScheme::Dark));
        p.drawText(QRectF(kMargin + 56, y + 6, 300, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brambin"));
        caption(p, look, QRectF(kMargin + 420, y + 6, 200, 64), QStringLiteral("heavy UI font for comparison:"));
        p.setFont(Fonts::rounded(28));
        p.setPen(look(DS::ink));
        p.drawText(QRectF(kMargin + 420, y + 50, 200, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brambin"));
    });
}

} // namespace

void addDesignPages(GalleryPages& pages)
{
    // The factories are passed as plain functions, so each page is built fresh on every call.
    pages.append({QStringLiteral("design-tokens"), tokensPage});
    pages.append({QStringLiteral("design-accents"), accentsPage});
    pages.append({QStringLiteral("design-folders"), foldersPage});
    pages.append({QStringLiteral("design-tiles"), tilesPage});
    pages.append({QStringLiteral("design-icons"), iconsPage});
    pages.append({QStringLiteral("design-wordmark"), wordmarkPage});
}
