// The Netscape HTML bookmark reader on whatever a file holds. Beyond not crashing: matches come in order without
// overlapping, each link's pieces lie inside its match, its text stops at the first "</A>" after the tag, and
// every bookmark read comes from one link match.
#include "FuzzInput.h"
#include "importexport/HtmlBookmarks.h"

namespace {

using Match = HtmlBookmarks::Match;

bool inside(QStringView piece, QStringView text, const Match& m)
{
    const qsizetype at = piece.data() - text.data();
    return piece.isEmpty() || (at >= m.start && at + piece.size() <= m.end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    const BookmarkSource source = HtmlBookmarks::read(text, QStringLiteral("fuzz"));
    const QList<Match> found = HtmlBookmarks::matches(text);
    qsizetype links = 0;
    qsizetype previousEnd = 0;
    for (const Match& m : found) {
        FUZZ_CHECK(m.start >= previousEnd && m.end > m.start && m.end <= text.size());
        previousEnd = m.end;
        if (m.kind != Match::Kind::Link)
            continue;
        ++links;
        FUZZ_CHECK(inside(m.address, text, m) && inside(m.attributes, text, m) && inside(m.text, text, m));
        FUZZ_CHECK(text.sliced(m.end - 4, 4).compare(QLatin1String("</a>"), Qt::CaseInsensitive) == 0);
        FUZZ_CHECK(!m.text.contains(QLatin1String("</a>"), Qt::CaseInsensitive));
    }
    FUZZ_CHECK(source.bookmarks.size() == links);
    return 0;
}
