/*
 * Turns a model's loose answers into folder names and summaries the app can use, and supplies the
 * prompt text and fallbacks around them. cleanSummary() and cleanNewName() trim and check what a
 * model wrote. forms() and related() match folder names that differ only by letter case, "and"
 * against "&", or a plural ending. fallback() picks a folder from keywords in the page's host, and
 * folderList() writes the folders out for a prompt. Lengths are counted with Graphemes, and
 * trimming works on whole code points.
 */
#include "filing/Sorter.h"

#include "base/Graphemes.h"
#include "base/HostText.h"

#include <array>

const QStringList Sorter::pageKinds = {
    QStringLiteral("App or software product"),
    QStringLiteral("Personal site or portfolio"),
    QStringLiteral("Article or blog post"),
    QStringLiteral("Social media post"),
    QStringLiteral("Video or talk"),
    QStringLiteral("Movie or TV show"),
    QStringLiteral("Product for sale"),
    QStringLiteral("Classified ad"),
    QStringLiteral("Documentation"),
    QStringLiteral("Code repository"),
    QStringLiteral("Online tool or service"),
    QStringLiteral("News story"),
    QStringLiteral("Recipe"),
    QStringLiteral("Course or tutorial"),
    QStringLiteral("Other"),
};

namespace {

// The keyword rule, one row per folder, rows and keywords in the order they are tried.
struct KeywordRow
{
    const char16_t* folder;
    std::array<const char16_t*, 4> keywords;
};
// Rows with fewer than four keywords leave the rest of their array null, which fallback() skips.
// Because rows are tried in order, a host that matches keywords of two rows gets the first row's
// folder.
constexpr KeywordRow kKeywordRows[] = {
    {u"Dev", {u"github", u"stackoverflow", u"developer.apple", u"npmjs"}},
    {u"Video", {u"youtube", u"vimeo"}},
    {u"Design", {u"dribbble", u"figma", u"behance"}},
    {u"Shopping", {u"amazon", u"flipkart"}},
    {u"AI", {u"openai", u"anthropic", u"huggingface"}},
};

// A new folder may never take these names, in any letter case.
const QStringList kReservedNames = {Sorter::newFolder, QStringLiteral("Inbox"), FolderSettings::kOther,
                                    QStringLiteral("Archive")};

bool isLineBreak(char32_t c)
{
    // LF, VT, FF, CR, NEL, and the Unicode line and paragraph separators.
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhiteSpace(char32_t c) // spaces and tabs, not line breaks
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isPunctuation(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// Letters include their combining marks, so a decomposed "é" is as acceptable as a composed one.
bool isLetterOrNumber(char32_t c)
{
    if (QChar::isLetterOrNumber(c))
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// `text` without the code points at either end for which `drop` holds.
template <typename Predicate> QString trimmed(const QString& text, Predicate drop)
{
    // Working on UCS-4 code points means a character outside the Basic Multilingual Plane is kept
    // or dropped whole, never half of a surrogate pair.
    const QList<uint> points = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = points.size();
    while (begin < end && drop(points[begin]))
        ++begin;
    while (end > begin && drop(points[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + begin), end - begin);
}

bool isSpaceOrLineBreak(char32_t c)
{
    // QChar::isSpace catches any other space character that the two tests before it miss.
    return isWhiteSpace(c) || isLineBreak(c) || QChar::isSpace(c);
}

bool sameIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first letter of every space-separated word in title case, the rest as they are (already lower case).
QString capitalised(const QString& name)
{
    // A word starts after any space or line break, so "arts & crafts" becomes "Arts & Crafts".
    QList<uint> points = name.toUcs4();
    bool wordStart = true;
    for (uint& c : points) {
        const bool space = isSpaceOrLineBreak(c);
        if (wordStart && !space)
            c = QChar::toTitleCase(c);
        wordStart = space;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

} // namespace

std::optional<QString> Sorter::cleanSummary(const QString& text)
{
    // Example: "  Too short.  " trims to 10 graphemes and gives nothing; a longer text keeps at
    // most its first 280 graphemes.
    const QString t = trimmed(text, isSpaceOrLineBreak);
    if (Graphemes::count(t) < 12)
        return std::nullopt;
    return Graphemes::left(t, 280);
}

QSet<QString> Sorter::forms(const QString& name)
{
    QString lowered = name.toLower();
    // Lower-casing and turning " and " into " & " give "Arts and Crafts" and "arts & crafts" a
    // shared form. Only " and " with a space on each side is changed, so a name that starts with
    // "and " keeps it.
    lowered.replace(QStringLiteral(" and "), QStringLiteral(" & "));
    const QString s = trimmed(lowered, isSpaceOrLineBreak);
    const qsizetype length = Graphemes::count(s);
    QSet<QString> result{s};
    // Every ending that fits is removed, each in its own form: "recipes" gives recipes, recip and
    // recipe. The length guards keep short words like "is" from being cut down.
    if (s.endsWith(QStringLiteral("ies")) && length >= 5)
        result.insert(Graphemes::left(s, length - 3) + u'y');
    if (s.endsWith(QStringLiteral("es")) && length >= 4)
        result.insert(Graphemes::left(s, length - 2));
    if (s.endsWith(u's') && length >= 3)
        result.insert(Graphemes::left(s, length - 1));
    return result;
}

std::optional<QString> Sorter::related(const QString& name, const QStringList& candidates)
{
    // A name of only spaces or tabs, or an empty candidate list, matches nothing. Otherwise the
    // first candidate sharing any form wins, so "Recipe" matches "Recipes".
    if (trimmed(name, isWhiteSpace).isEmpty() || candidates.isEmpty())
        return std::nullopt;
    const QSet<QString> nameForms = forms(name);
    for (const QString& folder : candidates) {
        if (nameForms.intersects(forms(folder)))
            return folder;
    }
    return std::nullopt;
}

std::optional<QString> Sorter::cleanNewName(const QString& raw, const Context& context)
{
    QString firstLine;
    qsizetype start = 0;
    const QList<uint> points = raw.toUcs4();
    // The loop runs one past the end so the last line counts even with no break after it. Empty
    // lines only move `start`, so "\n\nTravel\nmore" gives "Travel".
    for (qsizetype i = 0; i <= points.size(); ++i) {
        if (i == points.size() || isLineBreak(points[i])) {
            if (i > start) {
                firstLine = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + start), i - start);
                break;
            }
            start = i + 1;
        }
    }

    // Spaces and punctuation are trimmed only at the ends, so "\"Travel.\"" becomes Travel.
    // Punctuation inside the name is left for the check below, which lets only '&' and '-'
    // through.
    const QString name = trimmed(firstLine, [](char32_t c) { return isSpaceOrLineBreak(c) || isPunctuation(c); });
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    // A name must have at most 24 graphemes and one to three space-separated words.
    if (name.isEmpty() || Graphemes::count(name) > 24)
        return std::nullopt;
    if (words.isEmpty() || words.size() > 3)
        return std::nullopt;
    for (const uint c : name.toUcs4()) {
        if (!isLetterOrNumber(c) && c != u' ' && c != u'&' && c != u'-')
            return std::nullopt;
    }
    const auto matches = [&name](const QString& other) { return sameIgnoringCase(name, other); };
    // Reserved names and names to avoid are refused in any letter case. A name that matches an
    // existing folder apart from case comes back in that folder's own spelling.
    if (std::any_of(kReservedNames.begin(), kReservedNames.end(), matches))
        return std::nullopt;
    if (std::any_of(context.avoid.begin(), context.avoid.end(), matches))
        return std::nullopt;
    const auto existing = std::find_if(context.folders.begin(), context.folders.end(), matches);
    if (existing != context.folders.end())
        return *existing;
    // Only an all-lower-case name is capitalised ("travel plans" becomes "Travel Plans"); one with
    // any capital, such as "iOS Apps", is kept as written.
    return name == name.toLower() ? capitalised(name) : name;
}

QString Sorter::fallback(const Tab& tab)
{
    const QString host = HostText::of(tab.url);
    // Each keyword is searched for as a substring of the host text, so "gist.github.com" contains
    // "github" and goes to Dev.
    for (const KeywordRow& row : kKeywordRows) {
        for (const char16_t* keyword : row.keywords) {
            if (keyword && host.contains(QStringView(keyword)))
                return QString::fromUtf16(row.folder);
        }
    }
    return FolderSettings::kOther;
}

QString Sorter::folderList(const Context& context)
{
    QStringList lines;
    for (const QString& name : context.folders) {
        // Example line: "- Recipes: dishes to cook. Already in it: Pasta; Soup". The note and the
        // examples each appear only when present, and lines are joined with newlines, with none
        // after the last.
        QString line = QStringLiteral("- ") + name;
        const QString note = context.notes.value(name);
        if (!note.isEmpty())
            line += QStringLiteral(": ") + note;
        const QStringList examples = context.examples.value(name);
        if (!examples.isEmpty())
            line += QStringLiteral(". Already in it: ") + examples.join(QStringLiteral("; "));
        lines.append(line);
    }
    return lines.join(u'\n');
}
