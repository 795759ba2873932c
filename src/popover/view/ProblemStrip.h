#pragma once

#include <QWidget>

// The strip under the popover's header while the library has a problem the user must hear of (a write that
// failed): the warning icon and the problem's text, wrapped, on a faint rounded box of the danger colour with
// 16 points of space on each side and 10 below.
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
