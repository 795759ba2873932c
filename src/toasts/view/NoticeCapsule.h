#pragma once

#include "design/AccessibleFactory.h"

#include <QWidget>

// The resting notice's place over the window: it takes the clicks on the capsule, holds its Undo, and is what
// a screen reader finds of the notice, a part named by the notice's text (the host's Announcer is what a reader
// hears of it as it shows). It draws nothing.
class NoticeCapsule final : public QWidget
{
    Q_OBJECT
public:
    explicit NoticeCapsule(QWidget* parent) : QWidget(parent)
    {
        installAccessibleFactory<NoticeCapsule, RoleAccessible<QAccessible::Grouping>>();
    }
};
