#pragma once

#include "links/LinksHeader.h"

#include <QWidget>

class Bob;
class Clock;
class Motion;

// What the links pane shows in place of an empty list: a bobbing icon in the accent, a title and, unless a
// search is typed, a hint; centred in the room it is given.
class LinksEmptyState : public QWidget
{
    Q_OBJECT
public:
    LinksEmptyState(const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    void setState(const LinksHeader::EmptyState& state);
    const LinksHeader::EmptyState& state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LinksHeader::EmptyState m_state;
    Bob* m_bob;
};
