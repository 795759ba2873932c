#pragma once

#include "design/ControlStyles.h"
#include "design/Tokens.h"

#include <QPointer>
#include <QWidget>

class QFontMetricsF;

// The 64-point header of a pane: the sidebar's expand button (shown by itself only while the sidebar is
// collapsed), an optional icon and the pane's title, a subtitle, and the pane's own controls at the right end.
// The subtitle is a few facts joined by " · ", the first of them the count. The texts get room first: the
// controls shrink towards their least to show the title with the whole subtitle, else with its first fact;
// then the title is shortened with an ellipsis (down to its least) so the count stays; only then does the
// subtitle go. The subtitle is never cut. Dragging the bar outside its controls moves the window.
class PaneBar : public QWidget
{
    Q_OBJECT
public:
    PaneBar(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    void setIcon(const QString& name, ColorPair color = DS::muted);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    // The bar takes the button over; it stays in front of the title and hides itself as it likes.
    void setLeading(QWidget* button);
    // The window property holding where (a QRect in the window's coordinates) the window floats a control
    // over its panes, absent or empty when it floats none: a bar under it begins its title after it.
    static constexpr auto kFloatingControlProperty = "paneBarFloatingControl";
    // A header of another kind that also keeps clear of that control sets this property to true: the window
    // sends it a LayoutRequest event, as it does every bar, whenever the control comes, goes or moves.
    static constexpr auto kMakesRoomProperty = "paneBarMakesRoom";
    // The left edge, in `widget`'s coordinates, at which its text may begin: `padding`, or after the window's
    // floating control and a spacing when that lies over the widget.
    static double clearLeft(const QWidget* widget, double padding);
    // The pane's controls, usually a row holding the search field, a segmented control and buttons.
    void setTrailing(QWidget* controls);

    // The part of the subtitle drawn now.
    QString shownSubtitle() const { return m_shownSubtitle; }
    QRectF titleRect() const { return m_titleRect; }

    // The first of: the whole subtitle, its first fact, nothing, that fits in `room` points on one line.
    static QString fitted(const QString& subtitle, const QFontMetricsF& metrics, double room);
    // The part before the first " · " (the whole text when there is none).
    static QString firstFact(const QString& subtitle);
    static QFont titleFont();
    static QFont subtitleFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place();
    double titleGroupWidth() const;
    double titleLeast() const;

    QString m_icon;
    ColorPair m_iconColor = DS::muted;
    QString m_title;
    mutable double m_titleAdvance = -1; // the title's width in m_titleAdvanceFont, measured when first asked
    mutable QFont m_titleAdvanceFont;
    QString m_subtitle;
    QString m_shownSubtitle;
    QRectF m_titleRect;
    QRectF m_subtitleRect;
    QSize m_leastSize; // the least size the layout above last heard of
    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_trailing;
};
