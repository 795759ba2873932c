#include "store/LinkSearchText.h"

#include "store/LinkChanges.h"

#include <QStringView>

namespace {

// Not in any UTF-8 text: it stands for a NUL character, so the NUL byte can part the fields.
constexpr char kNulCharacter = char(0xFF);

void appendFolded(QByteArray& out, QStringView text)
{
    const qsizetype from = out.size();
    bool plain = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c.unicode() == 0 || (c.unicode() >= 'A' && c.unicode() <= 'Z')) {
            plain = false;
            break;
        }
    }
    if (plain) {
        out.append(text.toLatin1());
        return;
    }
    // Code point by code point, as QString's case-insensitive search folds; an unpaired surrogate reads as the
    // replacement character.
    QString folded;
    folded.reserve(text.size());
    for (auto it = text.begin(); it != text.end();) {
        char32_t code = it->unicode();
        ++it;
        if (QChar::isHighSurrogate(code) && it != text.end() && it->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(char16_t(code), it->unicode());
            ++it;
        } else if (QChar::isSurrogate(code)) {
            code = QChar::ReplacementCharacter;
        }
        const char32_t lower = QChar::toCaseFolded(code);
        if (QChar::requiresSurrogates(lower)) {
            folded.append(QChar(QChar::highSurrogate(lower)));
            folded.append(QChar(QChar::lowSurrogate(lower)));
        } else {
            folded.append(QChar(char16_t(lower)));
        }
    }
    out.append(folded.toUtf8());
    for (qsizetype at = from; at < out.size(); ++at) {
        if (out.at(at) == '\0')
            out[at] = kNulCharacter;
    }
}

} // namespace

QByteArray LinkSearchText::fold(const SavedLink& link)
{
    QByteArray out;
    out.reserve(link.title.size() + link.url.size() + (link.summary ? link.summary->size() : 0) + 2);
    appendFolded(out, link.title);
    out.append('\0');
    appendFolded(out, link.url);
    out.append('\0');
    if (link.summary)
        appendFolded(out, *link.summary);
    return out;
}

QByteArray LinkSearchText::foldQuery(QStringView query)
{
    QByteArray out;
    appendFolded(out, query);
    return out;
}

bool LinkSearchText::holds(QByteArrayView text, QByteArrayView query, Fields fields)
{
    if (query.isEmpty())
        return true;
    if (fields == Fields::TitleAndAddress) {
        const qsizetype title = text.indexOf('\0');
        const qsizetype address = title < 0 ? -1 : text.indexOf('\0', title + 1);
        if (address >= 0)
            text = text.first(address);
    }
    return text.indexOf(query) >= 0;
}

const QList<QByteArray>& LinkSearchText::texts(const QList<SavedLink>& links)
{
    if (!m_made) {
        m_texts.clear();
        m_texts.reserve(links.size());
        for (const SavedLink& link : links)
            m_texts.append(fold(link));
        m_made = true;
    }
    return m_texts;
}

void LinkSearchText::follow(const LinkChanges& changes, const QList<SavedLink>& links)
{
    if (!m_made || changes.isEmpty())
        return;
    if (changes.whole()) {
        m_made = false;
        m_texts.clear();
        return;
    }
    for (qsizetype at = changes.addedFront() - 1; at >= 0; --at)
        m_texts.prepend(fold(links.at(at)));
    for (qsizetype at = links.size() - changes.addedBack(); at < links.size(); ++at)
        m_texts.append(fold(links.at(at)));
    for (const LinkChanges::Edited& edited : changes.edited())
        m_texts[edited.position] = fold(links.at(edited.position));
}
