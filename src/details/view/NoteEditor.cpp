#include "details/view/NoteEditor.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A block's user state when it goes on from the block before without a line break.
constexpr int kGoesOn = 1;

// Bytes from which the allocator maps a block on its own once a note of that size is put in (see mapLargeBlocks()).
constexpr qsizetype kMappedBlock = 1 << 20;

// A note of megabytes grows the document's text and tables by doubling them. Once the process has freed a block of
// megabytes, glibc keeps blocks up to that size on its heap (and as much free space at its top), and grows such a
// block by copying it into fresh pages: at these sizes one step took 50-190 ms and froze the window. A block mapped
// on its own grows by moving its pages instead; a heap that hands back what it has free at its top beyond twice that
// size has no room there to take a growing block in. The allocator's own choice is kept until such a note shows: it
// cannot be had back.
void mapLargeBlocks()
{
#if defined(__GLIBC__)
    [[maybe_unused]] static const bool mapped =
        mallopt(M_MMAP_THRESHOLD, int(kMappedBlock)) == 1 && mallopt(M_TRIM_THRESHOLD, int(2 * kMappedBlock)) == 1;
#endif
}

} // namespace

NoteEditor::NoteEditor(QWidget* parent) : QPlainTextEdit(parent) {}

bool NoteEditor::goesOn(const QTextBlock& block)
{
    return block.isValid() && block.userState() == kGoesOn;
}

QString NoteEditor::text() const
{
    if (!m_split)
        return toPlainText();
    return text(0, document()->characterCount() - 1);
}

QString NoteEditor::text(int from, int to) const
{
    QString out;
    out.reserve(to - from);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (start > from && !goesOn(block))
            out += QLatin1Char('\n');
        out += QStringView(block.text()).sliced(start - block.position(), std::max(0, end - start));
    }
    return out;
}

void NoteEditor::appendInParts(QStringView part)
{
    if (document()->isEmpty())
        m_split = false;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Where a word longer than kWordPart begins, its parts are blocks of their own; everything else goes in as it is.
    qsizetype plain = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, part.toString());
    for (qsizetype from = 0, to = breaks.toNextBoundary(); to >= 0; from = to, to = breaks.toNextBoundary()) {
        if (to - from <= kWordPart)
            continue;
        cursor.insertText(part.sliced(plain, from - plain).toString());
        for (qsizetype at = from; at < to;) {
            qsizetype end = std::min(to, at + kWordPart);
            if (end < to && part.at(end - 1).isHighSurrogate())
                --end;
            if (at > from || cursor.positionInBlock() > 0) {
                cursor.insertBlock();
                cursor.block().setUserState(kGoesOn);
                m_split = true;
            }
            cursor.insertText(part.sliced(at, end - at).toString());
            at = end;
        }
        plain = to;
    }
    cursor.insertText(part.sliced(plain).toString());
    cursor.endEditBlock();
}

qsizetype NoteEditor::appendFor(QStringView text, qsizetype from, std::chrono::milliseconds budget)
{
    if (text.size() * qsizetype(sizeof(QChar)) >= kMappedBlock)
        mapLargeBlocks();
    QElapsedTimer spent;
    spent.start();
    do {
        qsizetype end = std::min(text.size(), from + kPiece);
        if (end < text.size()) {
            // Looked for within the piece: a note without line breaks was searched back to its start for each one.
            const qsizetype lineEnd = text.sliced(from, end - from).lastIndexOf(QLatin1Char('\n'));
            if (lineEnd >= kPiece / 2)
                end = from + lineEnd + 1;
            else if (text.at(end - 1).isHighSurrogate() || (text.at(end - 1) == u'\r' && text.at(end) == u'\n'))
                --end;
        }
        appendInParts(text.sliced(from, end - from));
        from = end;
    } while (from < text.size() && spent.nsecsElapsed() < std::chrono::nanoseconds(budget).count());
    return from;
}

QMimeData* NoteEditor::createMimeDataFromSelection() const
{
    if (!m_split)
        return QPlainTextEdit::createMimeDataFromSelection();
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData;
    mime->setText(text(cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
}

void NoteEditor::keyPressEvent(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (m_split && plain && !isReadOnly() && !cursor.hasSelection()) {
        // The seam is no letter of the note: the key takes the one beyond it.
        if (event->key() == Qt::Key_Backspace && cursor.atBlockStart() && goesOn(cursor.block())) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            cursor.deletePreviousChar();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && cursor.atBlockEnd() && goesOn(cursor.block().next())) {
            cursor.movePosition(QTextCursor::NextCharacter);
            cursor.deleteChar();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}
