#pragma once

#include <QWidget>

// The strip under the popover's header, and over the library window's content, while there is a problem the
// user must hear of (a write that failed, sync that cannot work): the warning icon and the problem's text,
// wrapped, on a faint rounded box of the danger colour with 16 points of space on each side and 10 below. A
// screen reader speaks it as a notification when it shows and whenever its text changes while it shows.
class ProblemStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ProblemStrip(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF textRect(qreal width) const;

    QString m_text;
};
