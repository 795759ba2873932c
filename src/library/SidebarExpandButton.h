#pragma once

#include <QAbstractButton>

class Clock;
class Defaults;
class Dip;
class Hover;
class Motion;

// The small button that brings a collapsed sidebar back: a sidebar glyph in a 30 × 28 frame with a hover wash,
// shown only while "sidebarCollapsed" holds true. A click sets it back to false.
class SidebarExpandButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr QSize kSize{30, 28};

    SidebarExpandButton(Defaults& defaults, const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Defaults& m_defaults;
    Hover* m_hover;
    Dip* m_dip;
};
