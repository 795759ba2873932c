#pragma once

#include "design/Metrics.h"
#include "design/controls/ControlKit.h"

#include <QPointer>
#include <QWidget>

class LinksView;
class TickBox;

// The titles over the links list ("Link", "Folder", "From", "Saved") and its select-all tick box. Each title
// stands where the list's rows put that column now, read from the rows' own geometry, so the titles follow
// compact rows, hidden site icons, columns coming and going, and the room a scroll bar takes.
class LinksColumnHeader : public QWidget
{
    Q_OBJECT
public:
    LinksColumnHeader(LinksView& view, const ControlKit& kit, QWidget* parent = nullptr);

    TickBox* tickBox() const { return m_tick; }

    // A title and where it is drawn, in the header's coordinates.
    struct Title
    {
        QString text;
        QRectF rect;
        Qt::Alignment align;
        double opacity = 1;
    };
    QList<Title> titles() const;

    QSize sizeHint() const override;

signals:
    void tickClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTick();
    double viewportLeft() const;

    QPointer<LinksView> m_view;
    TickBox* m_tick;
    QList<Title> m_drawn;
};
