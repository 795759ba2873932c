#pragma once

#include <QString>
#include <QWidget>

// Qt tells assistive technology of every assignment of an accessible name or description, of the text already
// there too. Views filled again at every change of the library (the sidebar's rows, the inspector) would send a
// reader news that is no news at each step, and a reader that falls behind drops what it has not reached yet
// (Orca, past fifty queued events): the notice that follows in the same burst is then never spoken. These assign
// a text only when it differs.
namespace AccessibleText {

inline void setName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

inline void setDescription(QWidget* widget, const QString& description)
{
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

} // namespace AccessibleText
