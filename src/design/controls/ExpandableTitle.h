#pragma once

#include "design/Metrics.h"
#include "design/TextLines.h"
#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QWidget>

class FrameTicker;
class PlainButton;

// The large title of a link's preview card and inspector: 18 points heavy in `ink`, at most three lines
// (the third ends in an ellipsis when cut) with a "View more" button under it, which turns into "View less"
// and shows every line, the height easing out over 0.2 s. The button appears only when the title is cut by more than a
// point, so a title that fits, or misses by a rounding difference, shows none. The text is plain text, drawn
// isolated on its lines, line breaks as spaces. Its lines are laid out once per width, and while it is folded
// only as far as the lines shown, so a title of any length costs about what three lines do. Every line of a
// long title is laid out on a pool thread when "View more" is clicked, and the title unfolds once they are in.
class ExpandableTitle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLines = 3;

    ExpandableTitle(const QString& text, const ControlKit& kit, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool expanded() const { return m_expanded; }
    // At once; the button's click moves the height with an ease-out of 0.2 s, whatever the motion setting.
    void setExpanded(bool expanded);

    // The title's height at a width: without a line limit, and as shown now.
    double fullHeight(double width) const;
    double shownHeight(double width) const;
    // The title's height on screen now: the shown height, or on its way there after a click.
    double revealedHeight(double width) const;
    // Whether the button shows at the current width.
    bool offersMore() const;
    PlainButton* button() const { return m_button; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Past this many characters, the click lays the lines out off the main thread.
    static constexpr qsizetype kLongText = 8'000;

    // Unfolds or folds with the ease-out of a click.
    void reveal(bool expanded);
    // Whether every line at `width` is known.
    bool knowsAll(double width) const;
    void layOutAside(double width);
    void laidOut(double width, const TextLines::Breaks& all);
    // The lines at a width: every line, or, while folded, those shown and one more. Kept for the last widths.
    const TextLines::Breaks& breaks(double width, bool all) const;
    // Whether the folded title leaves lines out at this width.
    bool cut(double width) const;
    double lineHeight() const;
    void place();
    void relayout();

    QString m_text;
    QString m_shown; // as drawn
    static constexpr qsizetype kWidthsKept = 3;
    mutable QList<std::pair<double, TextLines::Breaks>> m_breaks; // by width, the newest last
    bool m_expanded = false;
    bool m_layingOut = false; // a click waits for its lines
    quint64 m_job = 0;        // the lines laid out aside answer only while this is theirs
    Tween m_reveal;           // 0 at m_fromHeight, 1 at the shown height
    FrameTicker* m_ticker;
    double m_fromHeight = 0;
    PlainButton* m_button;
};
