#pragma once

#include "feedback/view/ReviewPreview.h"

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class FeedbackView;
class QVBoxLayout;

// One environment line of a report in the side column: ticked while it goes along, struck through and grey
// when the user left it out. A click flips it.
class DetailRow : public QAbstractButton
{
    Q_OBJECT
public:
    DetailRow(const QString& text, QWidget* parent = nullptr);

    void setOn(bool on);
    bool on() const { return m_on; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = true;
};

// The dark right-hand column of the feedback window. For a review: the live preview of the card and a pill
// that says whether it may appear on the site. For a report: the details that go along (each can be left
// out), the number of screenshots, what is never sent, and where the message goes.
class SidePanel : public QWidget
{
    Q_OBJECT
public:
    SidePanel(FeedbackView& view, QWidget* parent = nullptr);

    // Makes the content for the kind shown now.
    void rebuild();

    QList<DetailRow*> detailRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void buildReview(QVBoxLayout* column);
    void buildReport(QVBoxLayout* column);

    FeedbackView& m_view;
    QPointer<QWidget> m_content;
    QPointer<ReviewPreview> m_preview;
    QPointer<QWidget> m_pill;
    QPointer<QLabel> m_sentence;
    QPointer<QWidget> m_details;
    QVBoxLayout* m_detailColumn = nullptr;
    QPointer<QLabel> m_shotCount;
    QList<QUuid> m_detailIds;
};
