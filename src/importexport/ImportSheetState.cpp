/*
 * Turns one source and the sheet's two choices (folder mode, and whether open tabs come too) into
 * the sheet's wording and its import. items() is the single list that both counts() and run() pass
 * to ImportMerge, so the count shown and the merge see the same rows with the same folder mode.
 * The label helpers depend only on the source, the counts and the auto-sort flag. run() shows its
 * notice only after a successful write.
 */
#include "importexport/ImportSheetState.h"

#include "store/LinkStore.h"
#include "store/Notice.h"

namespace {

// Separator between the two halves of a count line, spaces included, shared by countLine() and
// importedText().
const QString kDot = QStringLiteral(" \u00B7 ");

// A bookmarks file's source is told apart by its id alone, whatever its name.
bool fromFile(const BookmarkSource& source)
{
    return source.id == BookmarkSource::kFileId;
}

} // namespace

QList<ImportedBookmark> ImportSheetState::items() const
{
    // Tabs follow bookmarks, so when a tab and a bookmark have the same address, the bookmark is
    // taken and the tab counts as repeated in the batch.
    return m_withTabs ? m_source.bookmarks + m_source.openTabs : m_source.bookmarks;
}

ImportSheetState::Counts ImportSheetState::counts(const LinkStore& store) const
{
    const QList<ImportedBookmark> all = items();
    // fresh comes from the same walk the merge runs, so it matches what run() adds if the library
    // does not change in between.
    return {int(all.size()), ImportMerge::newCount(store, all, m_source.name, m_mode == Mode::Keep)};
}

QString ImportSheetState::title() const
{
    return fromFile(m_source) ? QStringLiteral("Import bookmarks file")
                              : QStringLiteral("Import from ") + m_source.name;
}

QString ImportSheetState::countLine(const Counts& counts)
{
    // 12 items all new give "12 links". With 12 items and 9 fresh the line reads "9 new links · 3
    // duplicates skipped".
    if (counts.fresh == counts.items)
        return QString::number(counts.fresh) + QStringLiteral(" links");
    return QString::number(counts.fresh) + QStringLiteral(" new links") + kDot + QString::number(counts.skipped()) +
           QStringLiteral(" duplicates skipped");
}

QString ImportSheetState::keepLabel() const
{
    // Without any folders, everything goes under the source's name, the name folderName() uses for
    // a bookmark with no folder.
    if (m_source.folderCount() != 0)
        return QStringLiteral("In their folders");
    return QStringLiteral("In a \u201C") + m_source.name + QStringLiteral("\u201D folder");
}

QString ImportSheetState::inboxLabel(bool autoSort)
{
    return autoSort ? QStringLiteral("Let Brambin sort") : QStringLiteral("In Inbox");
}

QString ImportSheetState::explanation(bool autoSort) const
{
    if (m_mode == Mode::Keep) {
        const int folders = m_source.folderCount();
        if (folders == 0)
            return QStringLiteral("You can move them around later.");
        // Echoes the merge's rename of a clashing folder: a library folder "Work" met by a source
        // named X becomes "Work (X)".
        return QString::number(folders) +
               QStringLiteral(" folders come across as they are. If you already have one with the same name, it "
                              "becomes \u201CName (") +
               m_source.name + QStringLiteral(")\u201D. Loose bookmarks go in \u201C") + m_source.name +
               QStringLiteral("\u201D.");
    }
    return autoSort ? QStringLiteral("Brambin reads and files each one in the background. Many links can take a while.")
                    : QStringLiteral("They wait in Inbox for you to file.");
}

QString ImportSheetState::tabsLine() const
{
    return QString::number(m_source.openTabs.size()) + QStringLiteral(" unpinned tabs from your spaces");
}

QString ImportSheetState::importLabel(const Counts& counts)
{
    return QStringLiteral("Import ") + QString::number(counts.fresh) + QStringLiteral(" links");
}

ImportMerge::Result ImportSheetState::run(LinkStore& store, Notice& notice) const
{
    const ImportMerge::Result result =
        ImportMerge::importBookmarks(store, items(), m_source.name, m_source.id, m_mode == Mode::Keep);
    // The result is returned whether or not the write succeeded.
    if (result.written)
        notice.show(QStringLiteral("download-simple-duotone"), importedText(result, m_source), {});
    return result;
}

QString ImportSheetState::importedText(const ImportMerge::Result& result, const BookmarkSource& source)
{
    QString text = QStringLiteral("Imported ") + QString::number(result.added) + QStringLiteral(" links from ") +
                   (fromFile(source) ? QStringLiteral("your file") : source.name);
    // The suffix is added only when a row was skipped, e.g. "Imported 5 links from your file · 2
    // duplicates skipped".
    if (result.skipped >= 1)
        text += kDot + QString::number(result.skipped) + QStringLiteral(" duplicates skipped");
    return text;
}
