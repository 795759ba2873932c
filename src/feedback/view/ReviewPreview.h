#pragma once

#include "motion/Tween.h"

#include <QWidget>

class FrameTicker;
class Motion;

// The review card as the landing page would show it: an address strip over the card with the stars, the
// quote (or its placeholder), the avatar and the name. While the review may be published it is tilted
// -1.2 degrees in full colour; while it stays private it lies flat, greyed to saturation 0.2 and faded to
// 0.55. The look follows each change over 0.4 s, at once under reduced motion.
class ReviewPreview : public QWidget
{
    Q_OBJECT
public:
    struct Card
    {
        int rating = 0;
        QString quote;
        QString name; // as the card shows it
        QString role; // as typed
        bool anonymous = false;
    };

    static constexpr double kTilt = -1.2;
    static constexpr double kPrivateSaturation = 0.2;
    static constexpr double kPrivateOpacity = 0.55;

    ReviewPreview(const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    void setCard(const Card& card);
    const Card& card() const { return m_card; }
    // Public or private; the first call sets the look without moving.
    void setPublic(bool published);

    // The look now, on its way to the target.
    double tilt() const { return m_tilt.value(); }
    double saturation() const { return m_saturation.value(); }
    double shown() const { return m_opacity.value(); }

    // The letter in the avatar: "B" for an anonymous card, else the name's first character in upper case.
    static QString avatarLetter(const QString& name, bool anonymous);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBlock(QPainter& painter, const QRectF& bounds) const;
    double quoteHeight(double width) const;

    const Motion& m_motion;
    Card m_card;
    bool m_set = false;
    bool m_public = true;
    Tween m_tilt;
    Tween m_saturation;
    Tween m_opacity;
    FrameTicker* m_ticker;
};
