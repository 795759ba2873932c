#pragma once

#include "motion/Tween.h"

#include <QAbstractButton>

class Clock;
class Dip;
class FrameTicker;
class Hover;
class Motion;

// One folder filter of the popover's chip row: a capsule with the folder icon (only for chips that stand for
// a folder, in the folder's colour), the name and the count. The active chip is filled with the accent and
// has no hover wash; turning active or inactive eases over 0.22 s.
class FolderChip : public QAbstractButton
{
    Q_OBJECT
public:
    // `coloured`: the chip stands for a folder and shows its icon in the folder's colour.
    FolderChip(const QString& name, int count, bool coloured, bool active, const Motion& motion, const Clock& clock,
               QWidget* parent = nullptr);

    QString name() const { return m_name; }
    int count() const { return m_count; }
    bool active() const { return m_active; }
    void setCount(int count);
    void setActive(bool active);
    // Space before the content: 7 points for an inactive coloured chip, 10 otherwise.
    qreal leadingInset() const { return m_coloured && !m_active ? 7 : 10; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    int m_count;
    bool m_coloured;
    bool m_active;
    Tween m_activeness; // 0 inactive, 1 active
    Dip* m_dip;
    Hover* m_hover;
    FrameTicker* m_ticker;
};
