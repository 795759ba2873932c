// The Netscape HTML bookmark reader. Its scanner promises the matches of one regular expression, so every
// input is also matched with that expression (Unicode white space for \s, as the scanner reads it) and the
// two lists must agree match for match.
#include "FuzzInput.h"
#include "importexport/HtmlBookmarks.h"

#include <QRegularExpression>

namespace {

using Match = HtmlBookmarks::Match;

QList<Match> expressionMatches(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re(<H3[^>]*>(.*?)</H3>|<DL>|</DL>|<A[\t\n\f\r\p{Z}][^>]*?HREF="([^"]*)"([^>]*)>(.*?)</A>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QList<Match> found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Match match{Match::Kind::CloseList, m.capturedStart(), m.capturedEnd()};
        if (m.hasCaptured(1)) {
            match.kind = Match::Kind::Heading;
            match.heading = m.capturedView(1);
        } else if (m.hasCaptured(2)) {
            match.kind = Match::Kind::Link;
            match.address = m.capturedView(2);
            match.attributes = m.capturedView(3);
            match.text = m.capturedView(4);
        } else if (m.capturedLength() == 4) {
            match.kind = Match::Kind::OpenList;
        }
        found.append(match);
    }
    return found;
}

bool same(const Match& a, const Match& b)
{
    return a.kind == b.kind && a.start == b.start && a.end == b.end && a.heading == b.heading &&
           a.address == b.address && a.attributes == b.attributes && a.text == b.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    HtmlBookmarks::read(text, QStringLiteral("fuzz"));
    const QList<Match> scanned = HtmlBookmarks::matches(text);
    const QList<Match> expected = expressionMatches(text);
    FUZZ_CHECK(scanned.size() == expected.size());
    for (qsizetype i = 0; i < scanned.size(); ++i)
        FUZZ_CHECK(same(scanned[i], expected[i]));
    return 0;
}
