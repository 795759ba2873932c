#pragma once

#include "design/Fonts.h"
#include "design/SetupPalette.h"

#include <QAbstractButton>
#include <optional>

class Dip;
class Motion;
class Clock;

// The setup window's buttons, drawn in its fixed palette: the lime primary with its arrow, the ghost Back and
// Skip, and the small filled pills (the recorder, the copy button). A disabled button draws at 0.45 opacity unless its
// style says otherwise; a pressed one dips when a motion kit is given.
class SetupButton : public QAbstractButton
{
    Q_OBJECT
public:
    struct Style
    {
        double fontSize = DS::Type::headline; // semibold
        double height = 40;
        double padding = 18; // left and right
        double radius = 0;   // 0: no background
        ColorPair text = OB::ink;
        std::optional<ColorPair> fill = std::nullopt;
        std::optional<ColorPair> border = std::nullopt; // 1 point, inside
        bool arrow = false;                             // the primary's "→" after the title, 7 points on
        double disabledOpacity = 0.45;
    };

    static Style primary();
    static Style ghost();

    SetupButton(const QString& title, Style style, QWidget* parent = nullptr);

    void setStyle(const Style& style);
    // Presses shrink the label while held; without a kit they do not.
    void setDip(const Motion& motion, const Clock& clock);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;

    Style m_style;
    Dip* m_dip = nullptr;
};
