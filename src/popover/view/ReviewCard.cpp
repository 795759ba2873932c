/*
 * Builds the review card: a star tile, the plucked count, a wrapped sentence and two fixed-size
 * buttons, placed by nested layouts, while paintEvent draws the dark card, the lime tile and the
 * star icon beneath them. The layout margins and the painted card are both taken from the
 * reviewCard style values, so the contents land inside the card. Button clicks are re-emitted as
 * the card's own signals, and setPlucked only rewrites the count label's text.
 */
#include "popover/view/ReviewCard.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/Dip.h"
#include "design/effects/Shapes.h"
#include "widgets/TokenLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr const auto& kReviewCard = DS::Style::reviewCard;

// One of the card's two buttons: fixed colours, 26 points high, 10 points of space on each side.
class CardButton final : public QAbstractButton
{
public:
    // Each button gets its own Dip, built from the shared motion and clock, and paintEvent applies
    // that Dip's transform.
    CardButton(const QString& text, ColorPair textColor, ColorPair fill, const Motion& motion, const Clock& clock,
               QWidget* parent)
        : QAbstractButton(parent), m_textColor(textColor), m_fill(fill), m_dip(new Dip(this, motion, clock))
    {
        setText(text);
        setFont(Fonts::rounded(DS::Type::label, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The width is the label's measured advance plus 10 points on each side, rounded up: a
        // label 71.3 points wide gives a 92 by 26 button.
        return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()) + 20)), 26};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const Look look(this);
        const QRectF bounds = QRectF(rect());
        // The true argument combines the Dip's transform with the current one, so the fill and the
        // label are moved together.
        painter.setTransform(m_dip->transform(bounds), true);
        Shapes::fillRounded(painter, bounds, DS::Radius::chip, look(m_fill), 1);
        painter.setPen(look(m_textColor));
        painter.drawText(bounds, Qt::AlignCenter, text());
    }

private:
    ColorPair m_textColor;
    ColorPair m_fill;
    Dip* m_dip;
};

} // namespace

ReviewCard::ReviewCard(const Motion& motion, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_star(new QWidget(this)),
      m_count(new TokenLabel({}, Fonts::wordmark(DS::Type::headline), DS::reviewTitle, this)),
      m_write(new CardButton(QStringLiteral("Write a review"), DS::obInk, DS::obLime, motion, clock, this)),
      m_later(new CardButton(QStringLiteral("Not now"), DS::reviewLater, DS::reviewLaterFill, motion, clock, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_count->setObjectName(QStringLiteral("count"));
    m_later->setObjectName(QStringLiteral("laterButton"));
    auto* row = new QHBoxLayout(this);
    // Each margin is the card's outer inset plus its inner padding; paintEvent draws the card
    // inset by the outer values alone, so the inner value is the space between the card's edge and
    // its contents.
    row->setContentsMargins(
        int(kReviewCard.outerSide + kReviewCard.inner), int(kReviewCard.outerTopBottom + kReviewCard.inner),
        int(kReviewCard.outerSide + kReviewCard.inner), int(kReviewCard.outerTopBottom + kReviewCard.inner));
    row->setSpacing(DS::Space::inset);
    // m_star is an empty placeholder that only reserves the tile's place in the row; paintEvent
    // draws the tile and icon at its geometry, which is in this widget's coordinates because it is
    // a direct child.
    m_star->setFixedSize(kReviewCard.star, kReviewCard.star);
    row->addWidget(m_star, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(DS::Space::nudge);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_count);
    auto* sentence = new TokenLabel(QStringLiteral("Enjoying Brambin? A line from you helps others find it."),
                                    Fonts::rounded(DS::Type::footnote, QFont::Normal), DS::reviewText, this);
    sentence->setWordWrap(true);
    column->addWidget(sentence);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, kReviewCard.buttonsTop, 0, 0);
    buttons->setSpacing(DS::Space::itemGap);
    buttons->addWidget(m_write);
    buttons->addWidget(m_later);
    // The trailing stretch keeps both buttons at their fixed size against the left.
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Stretch factor 1 gives the text column all the width the star leaves.
    row->addLayout(column, 1);

    // The bool that clicked carries is dropped when it is forwarded to the card's parameterless
    // signals.
    connect(m_write, &QAbstractButton::clicked, this, &ReviewCard::writeClicked);
    connect(m_later, &QAbstractButton::clicked, this, &ReviewCard::notNowClicked);
    // Gives the count label its text before any caller sets a count, so it starts at zero.
    setPlucked(0);
}

void ReviewCard::setPlucked(qint64 count)
{
    // setPlucked(12), for example, shows "12 links plucked.".
    m_count->setText(QString::number(count) + QStringLiteral(" links plucked."));
}

void ReviewCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF card = QRectF(rect()).adjusted(kReviewCard.outerSide, kReviewCard.outerTopBottom,
                                                -kReviewCard.outerSide, -kReviewCard.outerTopBottom);
    Shapes::fillRounded(painter, card, DS::Radius::row, look(DS::obInk), 1);
    const QRectF star = QRectF(m_star->geometry());
    // Painted after the card, so the tile lies on top of it.
    Shapes::fillRounded(painter, star, DS::Radius::control, look(DS::obLime), 1);
    // The icon is a starIcon-sized square centred on the tile's centre.
    DuoIcon::shared().paint(painter,
                            QRectF(star.center() - QPointF(kReviewCard.starIcon / 2, kReviewCard.starIcon / 2),
                                   QSizeF(kReviewCard.starIcon, kReviewCard.starIcon)),
                            QStringLiteral("star-duotone"), look(DS::obInk));
}
