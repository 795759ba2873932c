#pragma once

#include "base/FeedbackKind.h"
#include "design/controls/ControlKit.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

class Dip;
class QBoxLayout;
class QLabel;
class QPainter;
class QVBoxLayout;

// The feedback window's small building blocks. The window is always drawn light in the fixed setup palette,
// so everything here uses fixed colours and the desktop's UI font at the design's sizes.
namespace FeedbackStyle {

QFont ui(qreal size, QFont::Weight weight = QFont::Normal);
QFont mono(qreal size, QFont::Weight weight = QFont::Normal);
// A 1-point border drawn inside the edge of a rounded rectangle.
void border(QPainter& painter, const QRectF& bounds, double radius, const QColor& color);
// A plain-text label in a font and colour; wraps when asked. Text the user or the service wrote is never
// read as markup.
QLabel* label(const QString& text, const QFont& font, const QColor& color, bool wrap = false,
              QWidget* parent = nullptr);
// A label over the field it names: the label in semibold ink, then " · " and the note in grey when there is
// one; 14 points above and 6 below.
void addCaption(QVBoxLayout* column, const QString& label, const QString& note = {});
// A form's two parts: its fields, which fit the window and scroll only when a wide desktop font wraps their
// lines and everything is filled in, and below them the footer, which so never leaves the window. The fields'
// column ends with its own flexible space; the footer goes into `outer` after it.
struct FormColumns
{
    QVBoxLayout* fields;
    QVBoxLayout* outer;
};
FormColumns formColumns(QWidget* form);
// The side column's caption (upper case, monospaced, tracked) over its sentence.
QWidget* sideTitle(const QString& caption, const QString& sentence, QWidget* parent = nullptr);
// A numbered step of the side column: the number on a faint lime badge, then the text.
QWidget* step(int number, const QString& text, QWidget* parent = nullptr);

} // namespace FeedbackStyle

// The lime face of the window's primary buttons: the title in 14 semibold ink, 40 high. A face that is not
// ready to send is faded; one that is sending stays opaque but takes no clicks.
class PrimaryButton : public QAbstractButton
{
    Q_OBJECT
public:
    PrimaryButton(const QString& title, const ControlKit& kit, QWidget* parent = nullptr);

    void setFaded(bool faded);
    bool faded() const { return m_faded; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Dip* m_dip;
    bool m_faded = false;
};

// A small icon-and-title button, 30 high: white on ink when dark, ink on white with a faint border otherwise.
class SmallButton : public QAbstractButton
{
    Q_OBJECT
public:
    SmallButton(const QString& icon, const QString& title, bool dark, const ControlKit& kit, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    bool m_dark;
    Dip* m_dip;
};

// A rounded box filled with one colour behind its children.
class FilledBox : public QWidget
{
    Q_OBJECT
public:
    FilledBox(const QColor& fill, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    double m_radius;
};

// A plain text button without a face of its own; the whole rectangle takes clicks.
class TextButton : public QAbstractButton
{
    Q_OBJECT
public:
    TextButton(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// One half of the bug/idea switch: as wide as it is given, 32 high, white with a soft shadow while selected.
class Segment : public QAbstractButton
{
    Q_OBJECT
public:
    Segment(const QString& icon, const QString& title, FeedbackKind kind, QWidget* parent = nullptr);

    FeedbackKind kind() const { return m_kind; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    FeedbackKind m_kind;
    bool m_selected = false;
};

// A one-line field on a white rounded box with a faint border, 36 high.
class FeedbackField : public QLineEdit
{
    Q_OBJECT
public:
    explicit FeedbackField(const QString& placeholder, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A multi-line editor of a fixed height on a white rounded box, with a placeholder while it is empty.
class FeedbackEditor : public QWidget
{
    Q_OBJECT
public:
    FeedbackEditor(const QString& placeholder, int height, QWidget* parent = nullptr);

    QPlainTextEdit* edit() const { return m_edit; }
    QString text() const { return m_edit->toPlainText(); }
    // Replaces the text without a change signal of the caller's own making mattering: the cursor goes to
    // the end.
    void setText(const QString& text);
    void setPlaceholder(const QString& placeholder) { m_edit->setPlaceholderText(placeholder); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* m_edit;
};

// The form's last row: the error line when there is one, the send button and Cancel (or "Not now").
class FeedbackFooter : public QWidget
{
    Q_OBJECT
public:
    FeedbackFooter(const ControlKit& kit, QWidget* parent = nullptr);

    struct State
    {
        QString title;
        bool enabled = false; // the form is complete enough to send
        bool sending = false;
        QString error;       // none when empty
        bool review = false; // the cancel button reads "Not now"
    };
    void setState(const State& state);

    // The send button takes clicks (and Ctrl+Return) only while the form may be sent and nothing is sending.
    bool clickable() const;

signals:
    void sendRequested();
    void cancelRequested();

private:
    QLabel* m_error;
    PrimaryButton* m_send;
    TextButton* m_cancel;
    State m_state;
};
