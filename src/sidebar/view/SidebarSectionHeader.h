#pragma once

#include <QAbstractButton>
#include <QWidget>

// A section header of the sidebar's scrolling list. Expanded: its title at 12.5 points semibold in the faint
// colour, with, for the folders, a plus button ("New folder") at the trailing end. Collapsed: a hairline
// divider, and no button.
class SidebarSectionHeader : public QWidget
{
    Q_OBJECT
public:
    SidebarSectionHeader(const QString& title, bool withPlus, QWidget* parent = nullptr);

    void setCollapsed(bool collapsed);
    const QString& title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void plusClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_title;
    bool m_collapsed = false;
    QAbstractButton* m_plus = nullptr;
};
