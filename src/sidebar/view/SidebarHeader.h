#pragma once

#include <QAbstractButton>
#include <QWidget>

class Clock;
class Dip;
class Hover;
class Motion;
class QLabel;

// The sidebar's collapse button: the sidebar glyph in the faint colour in a 28 × 24 frame with a white wash
// under the pointer. Its help names the menu command's shortcut, which the button itself does not carry.
class SidebarCollapseButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr QSize kSize{28, 24};

    SidebarCollapseButton(const Motion& motion, const Clock& clock, QWidget* parent = nullptr);
    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Hover* m_hover;
    Dip* m_dip;
};

// The top of the sidebar. Expanded: a 34-point strip with the collapse button at its trailing end, then the
// wordmark "Brambin". Collapsed: the application's icon at 28 × 28 under the same strip, and no button. A
// press and drag anywhere on it moves the window, which has no title bar of its own to hold.
class SidebarHeader : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kWordmark = QStringLiteral("Brambin");

    SidebarHeader(const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    void setCollapsed(bool collapsed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void collapseClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    bool m_collapsed = false;
    SidebarCollapseButton* m_collapse;
    QLabel* m_appIcon;
};
