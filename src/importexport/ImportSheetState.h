#pragma once

#include "importexport/BookmarkSource.h"
#include "importexport/ImportMerge.h"

#include <QList>
#include <QString>

class LinkStore;
class Notice;

// What the import sheet of one source shows and does: how many links are new, where they go (their own
// folders or Inbox, whose wording follows automatic sorting), whether the source's open tabs come too, and
// the import itself with the notice that reports it. Counts are never made singular ("1 links").
class ImportSheetState
{
public:
    enum class Mode
    {
        Keep,  // each link in its bookmark's folder
        Inbox, // every link in Inbox
    };

    struct Counts
    {
        int items = 0; // the bookmarks, and the open tabs when they come too
        int fresh = 0; // what the import would add now
        int skipped() const { return items - fresh; }
    };

    explicit ImportSheetState(BookmarkSource source) : m_source(std::move(source)) {}

    const BookmarkSource& source() const { return m_source; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    bool withTabs() const { return m_withTabs; }
    void setWithTabs(bool on) { m_withTabs = on; }
    bool hasTabs() const { return !m_source.openTabs.isEmpty(); }

    // The bookmarks, followed by the open tabs while they come too.
    QList<ImportedBookmark> items() const;
    // Against the library as it is now.
    Counts counts(const LinkStore& store) const;

    QString title() const;
    static QString countLine(const Counts& counts);
    QString keepLabel() const;
    static QString inboxLabel(bool autoSort);
    QString explanation(bool autoSort) const;
    QString tabsLine() const;
    static QString importLabel(const Counts& counts);

    // Merges the items into the store and reports it in a notice; when the library could not be written,
    // the store's own error notice stands and nothing claims the import.
    ImportMerge::Result run(LinkStore& store, Notice& notice) const;
    static QString importedText(const ImportMerge::Result& result, const BookmarkSource& source);

private:
    BookmarkSource m_source;
    Mode m_mode = Mode::Keep;
    bool m_withTabs = false;
};
