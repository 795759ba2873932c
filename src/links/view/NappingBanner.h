#pragma once

#include "design/controls/ControlKit.h"

#include <QAbstractButton>
#include <QWidget>

// The strip under the links pane's header that counts the links saved long ago and never opened, with
// "Wake or toss" (to the Napping section) and a × that hides it until more links nap.
class NappingBanner : public QWidget
{
    Q_OBJECT
public:
    NappingBanner(const ControlKit& kit, QWidget* parent = nullptr);

    void setCount(qsizetype count);
    qsizetype count() const { return m_count; }
    // The whole sentence as shown.
    QString text() const;

    QAbstractButton* reviewButton() const { return m_review; }
    QAbstractButton* hideButton() const { return m_hide; }

    QSize sizeHint() const override;

signals:
    void reviewClicked();
    void hideClicked(qsizetype count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF stripRect() const;

    qsizetype m_count = 0;
    QAbstractButton* m_review;
    QAbstractButton* m_hide;
};
