#pragma once

#include <QAbstractButton>

// The button that does something that cannot be undone: its title in white on the danger colour, 13 points
// semibold, 14 points on each side, 32 high with corners of 9; at 40 % while it cannot be pressed. It takes
// the focus from Tab (with a ring in the accent) only when asked to.
class DangerButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    explicit DangerButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
