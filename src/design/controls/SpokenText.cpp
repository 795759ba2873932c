/*
 * Makes a self-painted text readable to screen readers as an unpainted, click-through static-text
 * widget without focus.
 */
#include "design/controls/SpokenText.h"

#include "design/AccessibleFactory.h"

SpokenText::SpokenText(QWidget* parent) : QWidget(parent)
{
    installAccessibleFactory<SpokenText, RoleAccessible<QAccessible::StaticText>>();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void SpokenText::setText(const QString& text)
{
    setAccessibleName(text);
    // An empty text hides the widget, so nothing blank is read out.
    setVisible(!text.isEmpty());
}
