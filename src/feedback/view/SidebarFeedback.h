#pragma once

#include "base/FeedbackKind.h"
#include "design/controls/ControlKit.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>

class Dip;
class Hover;

// One pill of the sidebar's feedback block: an icon and a one-line label, sharing the block's width
// equally with the others; it lightens under the pointer and dips while pressed.
class FeedbackPill : public QAbstractButton
{
    Q_OBJECT
public:
    FeedbackPill(const QString& icon, const QString& label, FeedbackKind kind, const ControlKit& kit,
                 QWidget* parent = nullptr);

    FeedbackKind kind() const { return m_kind; }
    QString iconName() const { return m_icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    FeedbackKind m_kind;
    Hover* m_hover;
    Dip* m_dip;
};

// The "Feedback" block of the library sidebar, dark in both appearances: the Bug, Idea and Rate pills, each
// opening the feedback window for its kind.
class SidebarFeedback : public QWidget
{
    Q_OBJECT
public:
    SidebarFeedback(std::function<void(FeedbackKind)> show, const ControlKit& kit, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<FeedbackPill*> m_pills;
};
