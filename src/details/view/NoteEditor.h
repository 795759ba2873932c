#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <chrono>

class QMimeData;
class QTextBlock;

// The inspector's note field. A word of many thousand letters is laid out by the text engine at a cost that grows
// with the square of its length, and a block is always laid out whole: appended in parts, such a word is held in
// blocks of at most kWordPart letters, each marked as going on from the one before without a line break. text()
// and what is copied or dragged out join them again, and Backspace or Delete at a seam takes the letter beyond it.
class NoteEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    // Letters of one word a block holds at most when appended.
    static constexpr qsizetype kWordPart = 2'000;
    // Letters one piece of appendFor() holds at most: whole blocks of a long word that begins a piece.
    static constexpr qsizetype kPiece = 16'000;

    explicit NoteEditor(QWidget* parent = nullptr);

    // The note as typed: the field's text with the blocks of a long word joined again.
    QString text() const;
    // Appends `text` from `from` on, a piece of at most kPiece letters at a time, until the text is in or `budget`
    // has passed (one piece at least); returns where it stopped. A piece ends after a line break near its end where
    // there is one, and never inside a surrogate pair or a CR LF, which the field would take for two line breaks.
    qsizetype appendFor(QStringView text, qsizetype from, std::chrono::milliseconds budget);
    // Whether some block goes on from the one before (setPlainText() makes none).
    bool split() const { return m_split; }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool goesOn(const QTextBlock& block);
    // Appends `part` at the end, its words longer than kWordPart held in blocks of their own.
    void appendInParts(QStringView part);
    // The note's text between the field's positions `from` and `to`, the seams left out.
    QString text(int from, int to) const;

    bool m_split = false;
};
