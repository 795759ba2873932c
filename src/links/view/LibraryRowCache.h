#pragma once

#include "links/view/ItemPictures.h"
#include "links/view/LibraryRow.h"

// The list's rows as drawn, kept as pictures at the screen's density: a frame copies the rows whose look did
// not change instead of drawing their texts, pill and icons again, so a change of one link draws that row
// alone, and rows sliding to new places are copied there. A row is drawn afresh when anything it shows
// changes, and drawn directly while it changes by itself (a hover wash, a folder pill or a column coming or
// going); a new link's flash is washed under its picture.
class LibraryRowCache
{
public:
    // Draws the row as LibraryRow::paint() does.
    void paint(QPainter& painter, const QRectF& row, const SavedLink& link, const LibraryRow::Options& options,
               const LibraryRow::State& state, const Look& look);
    void frameDone() { m_pictures.frameDone(); }
    void clear() { m_pictures.clear(); }
    // Whether two states of a link look the same in a row.
    static bool sameLook(const SavedLink& a, const SavedLink& b);
    // Rows drawn afresh or directly so far, for tests.
    int drawn() const { return m_pictures.drawn() + m_direct; }

private:
    // Copies the row from its picture, drawn afresh when its look changed.
    void paintPicture(QPainter& painter, const QRectF& row, const SavedLink& link, const LibraryRow::Options& options,
                      const LibraryRow::State& state, const Look& look);

    // Everything a row's picture depends on besides its size and place.
    struct Key
    {
        QString title, url, folder, source, date;
        bool unread = false, archived = false, sorting = false;
        bool selected = false, ticked = false, hovering = false, highlightDrawn = true;
        double hover = 0;
        bool showFolder = true, showFrom = true, tickBox = true, canCopy = true, canOpen = true, compact = false,
             showSiteIcons = true;
        qint64 icon = 0, appIcon = 0;
        bool iconDark = false;
        int scheme = 0, accent = 0;
        QRgb folderColour = 0;

        friend bool operator==(const Key&, const Key&) = default;
    };

    ItemPictures<Key> m_pictures;
    int m_direct = 0;
};
