#pragma once

#include "design/Tokens.h"

#include <QLabel>
#include <QWidget>

// The pieces every pane of the setup window is made of, in its fixed palette: the display heading with its
// marker highlight, the lede, a numbered point or a ticked summary line, and the live status box. Texts are
// laid out by Qt labels in plain or escaped rich text, so what a user typed (a key label) is never markup.
namespace SetupText {

// A label in the system font at a size and weight, in a palette colour; wraps when asked.
QLabel* label(const QString& text, double size, QFont::Weight weight, ColorPair color, QWidget* parent,
              bool wraps = false);
// The first part, then the second on a lime marker, in the display face at `size`; wraps, never cuts.
QLabel* heading(const QString& first, const QString& second, double size, QWidget* parent);
// 15 points in the body colour, at most 400 wide; wraps.
QLabel* lede(const QString& text, QWidget* parent);
// Rich text of a semibold ink title followed by a body-coloured rest.
QString titled(const QString& title, const QString& rest);

// A 24-point ink badge, then a 14-point text: the number in lime monospaced digits (a point of the welcome
// pane), or the check glyph in lime (a line of the done summary).
QWidget* point(int number, const QString& title, const QString& detail, QWidget* parent);
QWidget* summaryLine(const QString& title, const QString& value, QWidget* parent);

// The status box: waiting (a grey dot and the waiting text on white) or done (an olive dot and the done
// text, semibold, on a lime wash). At least 44 high; a long text wraps.
class StatusBox : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBox(QWidget* parent = nullptr);
    void set(bool done, const QString& doneText, const QString& waitingText);
    bool isDone() const { return m_done; }
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    // A long shortcut wraps the text onto a second line rather than cutting it.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    QRectF textBox(double width, double height) const;

    bool m_done = false;
    QString m_text;
};

} // namespace SetupText
