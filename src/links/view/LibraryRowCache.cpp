/*
 * Draws library rows either straight through LibraryRow::paint() or from pictures that
 * ItemPictures keeps under each link's id. paint() sorts each call into three cases. A row whose
 * look changes every frame is drawn directly and counted in m_direct. A row whose only animation
 * is the new-link flash gets the wash drawn first, with its picture, made with the flash zeroed,
 * copied over it. Any other row is copied from its picture. paintPicture() builds a Key from
 * everything the row's drawing reads, so a change to any of those values makes a fresh drawing.
 */
#include "links/view/LibraryRowCache.h"

#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/effects/NewFlash.h"
#include "linkactions/LinkDates.h"

bool LibraryRowCache::sameLook(const SavedLink& a, const SavedLink& b)
{
    // Only whether openedAt and archivedAt are set is compared, not their times, because the row
    // shows only the unread and archived states they give. savedAt is compared exactly because the
    // date text comes from it.
    return a.title == b.title && a.url == b.url && a.folder == b.folder && a.source == b.source &&
           a.sourceID == b.sourceID && a.savedAt == b.savedAt && a.openedAt.has_value() == b.openedAt.has_value() &&
           a.archivedAt.has_value() == b.archivedAt.has_value() && a.noFit == b.noFit;
}

void LibraryRowCache::paint(QPainter& painter, const QRectF& row, const SavedLink& link,
                            const LibraryRow::Options& options, const LibraryRow::State& state, const Look& look)
{
    // A new link's flash is a wash under everything else a row draws: on a row with no highlight of its own, the
    // wash goes first and the row's picture over it, so the rows of a burst of saves are not drawn afresh each
    // frame while they glow.
    const bool washUnder = state.flash > 0 && !state.selected && !state.ticked && state.hover <= 0;
    // Each of these is a value partway between its ends, so the row looks different on every frame
    // and a picture would be used only once. For example, a hover at 0.4 while it fades in, or a
    // folder column at 0.7 while it appears.
    const bool moving = (state.hover > 0 && state.hover < 1) || (state.flash > 0 && !washUnder) ||
                        (state.oldFolder && state.pillChange < 1) || (options.showFolder && options.folderShown < 1) ||
                        (options.showFrom && options.fromShown < 1);
    if (moving) {
        LibraryRow::paint(painter, row, link, options, state, look);
        ++m_direct;
        return;
    }
    // Only the wash changes from frame to frame. The state copy has its flash set to 0, so the
    // picture under it keeps the same key for the whole glow.
    if (washUnder) {
        NewFlash::paint(painter, LibraryRow::layout(row, options).highlight, look(DS::newFlash), state.flash,
                        DS::Style::libraryRow.radius);
        LibraryRow::State unlit = state;
        unlit.flash = 0;
        paintPicture(painter, row, link, options, unlit, look);
        return;
    }
    paintPicture(painter, row, link, options, state, look);
}

void LibraryRowCache::paintPicture(QPainter& painter, const QRectF& row, const SavedLink& link,
                                   const LibraryRow::Options& options, const LibraryRow::State& state, const Look& look)
{
    Key key;
    key.title = link.title;
    key.url = link.url;
    key.folder = link.folder;
    key.source = link.source.value_or(QString());
    // The date is keyed as its shown text. The picture is drawn again only when that text changes
    // as time passes, not on each new value of now.
    key.date = LinkDates::libraryDate(link.savedAt, options.now);
    key.unread = options.highlightUnread && !link.openedAt;
    key.archived = link.archivedAt.has_value();
    key.sorting = link.isSorting(options.autoSort);
    key.selected = state.selected;
    key.ticked = state.ticked;
    key.hovering = state.hovering;
    key.highlightDrawn = state.highlightDrawn;
    key.hover = state.hover;
    key.showFolder = options.showFolder;
    key.showFrom = options.showFrom;
    key.tickBox = options.tickBox;
    key.canCopy = options.canCopy;
    key.canOpen = options.canOpen;
    key.compact = options.compact;
    key.showSiteIcons = options.showSiteIcons;
    // QImage::cacheKey() changes when an image's data changes, so a new site or app icon gives a
    // new key and a fresh drawing.
    key.icon = state.icon ? state.icon->image.cacheKey() : 0;
    key.iconDark = state.icon && state.icon->dark;
    key.appIcon = state.appIcon.cacheKey();
    // The scheme, the accent choice and the folder's colour are in the key because Look resolves
    // the row's colours from them. Switching to dark mode, for example, redraws every row.
    key.scheme = int(look.scheme());
    key.accent = int(look.choice());
    key.folderColour = look.folder(link.folder).rgba();
    m_pictures.paint(painter, link.id, row, {}, std::move(key),
                     [&](QPainter& into) { LibraryRow::paint(into, row, link, options, state, look); });
}
