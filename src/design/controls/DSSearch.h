#pragma once

#include "design/ControlStyles.h"
#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class Look;
class QAbstractButton;
class FrameTicker;
class Halo;
class QLineEdit;

// The search field of the library's panes: a magnifier, the text, and at the end a clear button while there
// is text, or the key hint "F" while it is empty and unfocused. It is 32 points high, at least 140 wide, and
// at most 340 while open (focused or holding text) or 220 otherwise, taking what it is offered in between; it
// glows in the accent while focused.
//
// Keys: Escape in the field clears it and gives the focus to the list it searches (setEscapeTarget), or keeps
// it in the field when there is no list on screen, so the keys go on working; Down gives the list the focus
// with the search kept, to go through what was found. The clear button clears it and leaves the
// focus where it was. While the field is on screen, a plain F (no Shift, Ctrl, Alt or Super; Caps Lock does not count)
// pressed in any active window of the application jumps into the field, unless a text is being edited there,
// and is not typed anywhere. Every field on screen listens for its own F; the last one shown answers first.
// The text is plain text.
class DSSearch : public QWidget
{
    Q_OBJECT
public:
    DSSearch(const QString& prompt, const ControlKit& kit, QWidget* parent = nullptr);
    ~DSSearch() override;

    QString text() const;
    void setText(const QString& text);
    // Where Escape sends the focus once it has cleared the field, and Down with the search kept: the list the
    // field searches.
    void setEscapeTarget(QWidget* target) { m_escapeTarget = target; }
    QString prompt() const;

    // Focused, or holding text.
    bool isOpen() const;
    // The widest it may become in its state (340 open, 220 closed), where its width is heading.
    double widthLimit() const { return m_width.endValue().toDouble(); }
    bool showsKeyHint() const;
    // While there is text; the button fades out after the text goes.
    bool showsClearButton() const;

    QLineEdit* field() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The field's own drawing (fill, accent border, magnifier and key hint; not the text) as the gallery and
    // delegates draw it; `focus` runs 0 to 1 as the focus comes in, `keyHint` is the hint's opacity.
    static void paint(QPainter& painter, const QRectF& bounds, const Look& look, double focus, bool focused,
                      double keyHint);

    // Whether a key press with these modifiers jumps into a search field: exactly F with none of Shift,
    // Ctrl, Alt and Super, in an active window where no text is being edited.
    static bool takesKey(int key, Qt::KeyboardModifiers modifiers, bool windowActive, const QWidget* focus);
    // A text field or text view that takes typing now (not read-only).
    static bool isEditingText(const QWidget* widget);

signals:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_escapeTarget;
    void stateChanged();
    void listen(bool on);
    void place();

    const ControlKit m_kit;
    Tween m_clearShown; // the clear button coming (1) or going (0)
    Tween m_hintShown;  // the key hint
    FrameTicker* m_accessories = nullptr;
    QLineEdit* m_edit;
    QAbstractButton* m_clear;
    Halo* m_glow;              // the accent glow around the focused field
    QVariantAnimation m_width; // the widest it may be now
    QVariantAnimation m_focus; // 0 unfocused, 1 focused: fill, border and glow
    bool m_open = false;
    bool m_focused = false;
    bool m_listening = false;
};
