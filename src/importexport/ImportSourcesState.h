#pragma once

#include "importexport/BookmarkSource.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The import sources a list shows: every installed browser's bookmarks, read off the main thread when the list
// is first shown and again each time the application becomes active, and a bookmarks file chosen by the user.
// It also words the list's rows. Main thread only.
class ImportSourcesState : public QObject
{
    Q_OBJECT
public:
    // Reads the sources somewhere else and hands them to `done` on the main thread, unless `context` is gone.
    using Finder = std::function<void(QObject* context, std::function<void(QList<BookmarkSource>)> done)>;

    static constexpr auto kTitle = "Import bookmarks";
    static constexpr auto kFooter = "Links you already have are skipped. Nothing is removed from your browser.";
    static constexpr auto kLooking = "Looking for your browsers…";
    static constexpr auto kFileTitle = "Bookmarks file";
    static constexpr auto kFileSubtitle = "An .html file exported from Firefox, Chrome or any browser";
    static constexpr auto kChooseFile = "Choose file…";
    static constexpr auto kFileMessage = "Choose a bookmarks file exported from your browser";
    static constexpr auto kImport = "Import…";
    static constexpr auto kAllowAccess = "Allow access…";
    // The name a bookmarks file's source goes by.
    static constexpr auto kFileName = "Imported";

    explicit ImportSourcesState(Finder find, QObject* parent = nullptr);

    // Reads the sources again. While a read runs, the sources shown stay and one more read follows it, so
    // the list always ends on what the machine holds now.
    void load();
    // A read is running.
    bool loading() const { return m_running; }
    // No read has answered yet: the list has nothing to show but the bookmarks file.
    bool looking() const { return !m_loaded; }
    const QList<BookmarkSource>& sources() const { return m_sources; }

    // One source's row: its subtitle is its summary (or its problem), and its one button imports, or, when
    // the store could not be read, leads to where access is granted.
    struct Row
    {
        QString title;
        QString subtitle;
        QString button;  // "Import…" or "Allow access…"
        bool importable; // "Import…" for a source with bookmarks or open tabs
    };
    static Row row(const BookmarkSource& source);

    // A chosen bookmarks file: its source when it holds a bookmark, else the notice that says it has none.
    struct FileOutcome
    {
        std::optional<BookmarkSource> source;
        QString notice;
    };
    // `bytes` as UTF-8 (bad sequences become U+FFFD); `path` names the file in the notice.
    static FileOutcome readFile(const QByteArray& bytes, const QString& path);

signals:
    void sourcesChanged();
    void loadingChanged();

private:
    void start();

    Finder m_find;
    QList<BookmarkSource> m_sources;
    bool m_loaded = false;
    bool m_running = false;
    bool m_again = false;
};
