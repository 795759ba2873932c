#pragma once

#include "design/Metrics.h"
#include "design/controls/ControlKit.h"
#include "design/controls/Sheet.h"

class DSButton;
class QAbstractButton;

// The sheet asked before something that cannot be undone (or that does much at once): the question as its
// title, the consequence under it, then Cancel and the action's button, in the danger colour when the action
// destroys something, else the accent. Cancel is the default: it has the focus, and Return and Escape both
// answer with it; Tab reaches the action's button, which Space or a click presses. Every text is plain text,
// without the direction controls a name in it may hold.
class ConfirmSheet : public Sheet
{
    Q_OBJECT
public:
    ConfirmSheet(const QString& title, const QString& message, const QString& action, const ControlKit& kit,
                 QWidget* parent = nullptr, bool destructive = true);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    // The title as drawn: a word too long for a line is shortened in its middle, never broken across lines.
    QString shownTitle() const { return m_shownTitle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();

    QString m_title;
    QString m_message;
    QString m_shownTitle;
    QString m_shownMessage;
    DSButton* m_cancel;
    QAbstractButton* m_confirm;
    QRectF m_titleBox;
    QRectF m_messageBox;
};
