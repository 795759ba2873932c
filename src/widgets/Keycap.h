#pragma once

#include "design/ControlStyles.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class Look;
class QPainter;

// One keyboard key drawn as a key cap: the label in bold 11 points on a card-coloured rounded square with a
// border and a hard shadow 2 points below its lower edge. At least 22 × 22 points; a wider label adds 6
// points on each side. The widget is 2 points taller than the cap to hold the shadow.
class Keycap : public QWidget
{
    Q_OBJECT
public:
    explicit Keycap(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_label; }

    // The cap's size for a label, shadow not included.
    static QSizeF capSize(const QString& label);
    // Draws the cap with its top left at `at`.
    static void paint(QPainter& painter, QPointF at, const QString& label, const Look& look);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};
