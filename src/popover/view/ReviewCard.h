#pragma once

#include <QWidget>

class Clock;
class Motion;
class QAbstractButton;
class TokenLabel;

// The popover's request for a review, on a card that is dark in both appearances: a star on a lime tile,
// "<n> links plucked.", a sentence, and the buttons "Write a review" and "Not now".
class ReviewCard : public QWidget
{
    Q_OBJECT
public:
    ReviewCard(const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    void setPlucked(qint64 count);

signals:
    void writeClicked();
    void notNowClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_star;
    TokenLabel* m_count;
    QAbstractButton* m_write;
    QAbstractButton* m_later;
};
