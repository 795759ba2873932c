/*
 * Reads sources through the injected finder one read at a time, folding requests made meanwhile
 * into a single follow-up read. It also words a source's row and the outcome of reading a chosen
 * file.
 */
#include "importexport/ImportSourcesState.h"

#include "importexport/BookmarkImporter.h"

#include <QFileInfo>

ImportSourcesState::ImportSourcesState(Finder find, QObject* parent) : QObject(parent), m_find(std::move(find)) {}

void ImportSourcesState::load()
{
    // A request during a read only sets m_again, so any number of such requests cause exactly one
    // more read after the current one.
    if (m_running) {
        m_again = true;
        return;
    }
    start();
}

void ImportSourcesState::start()
{
    m_running = true;
    m_again = false;
    emit loadingChanged();
    // Without a finder, the list settles at once as loaded with no sources, and both signals fire
    // so nothing waits on it.
    if (!m_find) {
        m_running = false;
        m_loaded = true;
        emit loadingChanged();
        emit sourcesChanged();
        return;
    }
    m_find(this, [this](QList<BookmarkSource> sources) {
        m_sources = std::move(sources);
        m_loaded = true;
        m_running = false;
        emit sourcesChanged();
        // loadingChanged is held back while a follow-up read starts, since start() emits it itself
        // and loading() stays true throughout.
        if (m_again)
            start();
        else
            emit loadingChanged();
    });
}

ImportSourcesState::Row ImportSourcesState::row(const BookmarkSource& source)
{
    // A source with a problem is never importable, whatever it holds.
    if (source.problem)
        return {source.name, source.summary(), QString::fromUtf8(kAllowAccess), false};
    return {source.name, source.summary(), QString::fromUtf8(kImport),
            !source.bookmarks.isEmpty() || !source.openTabs.isEmpty()};
}

ImportSourcesState::FileOutcome ImportSourcesState::readFile(const QByteArray& bytes, const QString& path)
{
    // fromUtf8 replaces every invalid sequence with U+FFFD and never fails.
    BookmarkSource source = BookmarkImporter::html(QString::fromUtf8(bytes), QString::fromLatin1(kFileName));
    // The notice names the file by its last path component, e.g. a path ending in
    // exports/marks.html gives "No bookmarks found in marks.html".
    if (source.bookmarks.isEmpty())
        return {std::nullopt, QStringLiteral("No bookmarks found in ") + QFileInfo(path).fileName()};
    return {std::move(source), QString()};
}
