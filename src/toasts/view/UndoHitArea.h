#pragma once

#include "design/Fonts.h"

#include <QAbstractButton>

// The hit area and accessible button of an "Undo" whose label the view paints itself, with a fade, a scale or
// a slide that a child widget could not follow. It draws nothing.
class UndoHitArea final : public QAbstractButton
{
public:
    explicit UndoHitArea(QWidget* parent) : QAbstractButton(parent)
    {
        setText(QStringLiteral("Undo"));
        setFocusPolicy(Qt::NoFocus);
    }

    // The label's bold font at a size in points.
    static QFont labelFont(qreal size)
    {
        QFont font;
        Fonts::setSize(font, size);
        font.setBold(true);
        return font;
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};
