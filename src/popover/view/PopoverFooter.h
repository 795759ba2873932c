#pragma once

#include "popover/PopoverHost.h"

#include <QWidget>

class QAbstractButton;
class QMenu;

// The popover's bottom line: the key hints for moving, opening and copying, then the feedback menu, the
// library button and the gear menu.
class PopoverFooter : public QWidget
{
    Q_OBJECT
public:
    explicit PopoverFooter(QWidget* parent = nullptr);

signals:
    void feedbackChosen(PopoverHost::Feedback kind);
    void libraryChosen();
    void settingsChosen();
    void quitChosen();

private:
    QMenu* m_feedback;
    QMenu* m_gear;
    QAbstractButton* m_feedbackButton;
    QAbstractButton* m_libraryButton;
    QAbstractButton* m_gearButton;
};
