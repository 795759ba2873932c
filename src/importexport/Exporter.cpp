/*
 * Turns saved links into export bytes. data picks CSV, HTML or JSON by exact, case-sensitive
 * format text, and fileName proposes a name with the same choice of extension. CSV passes every
 * value through csvField, which keeps spreadsheets from reading values as formulas. HTML first
 * groups links by folder, then orders the folders by code-point sort keys, escaping every name,
 * address, title and note. JSON is left to the library file's codec.
 */
#include "importexport/Exporter.h"

#include "base/IsoDate.h"
#include "store/LibraryCodec.h"

#include <algorithm>

namespace {

const QString kCsv = QStringLiteral("csv");
const QString kHtml = QStringLiteral("html");

// Attributes are written inside double quotes, so the single quote needs no escape. '&' always
// becomes "&amp;", so a reference already in the text, such as "&lt;", reads back literally.
QString escapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Seconds since 1970, truncated toward zero: 99.9 s gives 99, -1.5 s gives -1.
qint64 addDate(const QDateTime& savedAt)
{
    return savedAt.toMSecsSinceEpoch() / 1000;
}

// Folder names order by the code points of their canonically composed form, without locale rules.
QList<uint> sortKey(const QString& folder)
{
    // "é" written as e plus a combining accent and "é" as one code point compose to the same key,
    // so they sort together.
    return folder.normalized(QString::NormalizationForm_C).toUcs4();
}

} // namespace

QByteArray Exporter::data(const QList<SavedLink>& links, const QString& format)
{
    if (format == kCsv)
        return csv(links).toUtf8();
    if (format == kHtml)
        return html(links).toUtf8();
    return json(links);
}

QString Exporter::fileName(const QString& format)
{
    // The match is exact: "CSV" gives "Brambin links.json", the same format data() writes for it.
    const QString extension = format == kCsv || format == kHtml ? format : QStringLiteral("json");
    return QStringLiteral("Brambin links.") + extension;
}

QString Exporter::csvField(const QString& value)
{
    QString field = value;
    if (!field.isEmpty()) {
        const QChar first = field.front();
        // For example, "=1,2" becomes "'=1,2", and because it holds a comma it is then written as
        // "'=1,2" wrapped in double quotes.
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            field.prepend(u'\'');
    }
    const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r');
    if (!quote)
        return field;
    // For example, say "hi" becomes "say ""hi""" wrapped in one more pair of quotes.
    field.replace(u'"', QLatin1String("\"\""));
    return u'"' + field + u'"';
}

QString Exporter::csv(const QList<SavedLink>& links)
{
    static const QLatin1String kLineEnd("\r\n");
    QString out = QStringLiteral("title,url,folder,note,saved_at,opened_at,saved_from") + kLineEnd;
    for (const SavedLink& link : links) {
        // A missing note, open time or source becomes an empty field, so every row keeps the
        // header's seven columns. The loop bound 7 must change together with this array.
        const QString fields[] = {link.title,
                                  link.url,
                                  link.folder,
                                  link.note.value_or(QString()),
                                  IsoDate::write(link.savedAt),
                                  link.openedAt ? IsoDate::write(*link.openedAt) : QString(),
                                  link.source.value_or(QString())};
        for (qsizetype i = 0; i < 7; ++i) {
            if (i)
                out += u',';
            out += csvField(fields[i]);
        }
        out += kLineEnd;
    }
    return out;
}

QString Exporter::html(const QList<SavedLink>& links)
{
    // Groups in order of first appearance, so that names whose sort keys tie keep a fixed order.
    QStringList folders;
    QHash<QString, QList<const SavedLink*>> groups;
    for (const SavedLink& link : links) {
        // operator[] creates an empty group on first sight, and that empty group is how a folder's
        // first appearance is detected.
        auto& group = groups[link.folder];
        if (group.isEmpty())
            folders.append(link.folder);
        group.append(&link);
    }
    // Each key is computed once per folder rather than once per comparison.
    QHash<QString, QList<uint>> keys;
    for (const QString& folder : folders)
        keys.insert(folder, sortKey(folder));
    // QList<uint> compares element by element, so "Z" (90) sorts before "a" (97). stable_sort
    // keeps first-appearance order when keys tie.
    std::stable_sort(folders.begin(), folders.end(),
                     [&keys](const QString& a, const QString& b) { return keys.value(a) < keys.value(b); });

    QString out = QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                                 "<TITLE>Brambin</TITLE>\n"
                                 "<H1>Brambin</H1>\n"
                                 "<DL><p>\n");
    for (const QString& folder : folders) {
        out += QLatin1String("    <DT><H3>") + escapeHtml(folder) + QLatin1String("</H3>\n    <DL><p>\n");
        for (const SavedLink* link : groups.value(folder)) {
            out += QLatin1String("        <DT><A HREF=\"") + escapeHtml(link->url) + QLatin1String("\" ADD_DATE=\"") +
                   QString::number(addDate(link->savedAt)) + QLatin1String("\">") + escapeHtml(link->title) +
                   QLatin1String("</A>\n");
            // Only links with a note get a DD line. A note that is present but empty still writes
            // an empty DD line.
            if (link->note)
                out += QLatin1String("        <DD>") + escapeHtml(*link->note) + u'\n';
        }
        out += QLatin1String("    </DL><p>\n");
    }
    out += QLatin1String("</DL><p>\n");
    return out;
}

QByteArray Exporter::json(const QList<SavedLink>& links)
{
    // The library file's own encoder already writes the members of every object in sorted order.
    return LibraryCodec().encodeLinks(links);
}
