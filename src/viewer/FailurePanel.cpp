/*
 * Builds a centred panel with a globe icon, a bold heading, a plain-text reason wrapped at 360
 * pixels, and two buttons whose clicks become the panel's own signals. The labels take their
 * colours from the current look, and every palette change sets them again. Each paint fills the
 * background with the window colour.
 */
#include "viewer/FailurePanel.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Paints the globe duotone in the faint colour over its whole fixed 34 by 34 square.
class GlobeIcon : public QWidget
{
public:
    explicit GlobeIcon(QWidget* parent) : QWidget(parent) { setFixedSize(34, 34); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DuoIcon::shared().paint(painter, rect(), QStringLiteral("globe-duotone"), Look(this)(DS::faint));
    }
};

// A wrapped label of a fixed width under a centring layout: the layout asks its height for the whole
// column's width, which would leave a long sentence fewer lines than it takes at its own width.
class SentenceLabel final : public QLabel
{
public:
    using QLabel::QLabel;
    // Say the column is 600 wide and the maximum width is 360. The height is then asked for at
    // 360, so a sentence that needs three lines at 360 gets room for three, not the two it would
    // take at 600.
    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, maximumWidth())); }
};

} // namespace

FailurePanel::FailurePanel(const QString& source, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_icon(new GlobeIcon(this)),
      m_heading(new QLabel(QStringLiteral("This page didn't load"), this)), m_message(new SentenceLabel(this)),
      m_retry(new DSButton(QStringLiteral("Try Again"), QString(), false, false, kit, this)),
      m_open(new DSButton(source.isEmpty() ? QStringLiteral("Open in Browser") : QStringLiteral("Open in ") + source,
                          QStringLiteral("arrow-square-out-duotone"), true, false, kit, this))
{
    m_retry->setObjectName(QStringLiteral("retry"));
    m_open->setObjectName(QStringLiteral("open"));
    m_message->setObjectName(QStringLiteral("message"));
    m_heading->setFont(Fonts::rounded(DS::Type::title2, QFont::Bold));
    QFont small;
    Fonts::setSize(small, DS::Type::callout);
    m_message->setFont(small);
    // Failure texts may carry a site's words.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter);
    // This fixed width is also the maximum width that SentenceLabel clamps its height query to.
    m_message->setFixedWidth(360);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DS::Space::controlGap);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_open);

    auto* column = new QVBoxLayout;
    column->setSpacing(DS::Space::inset);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_heading, 0, Qt::AlignHCenter);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addSpacing(DS::Space::itemGap);
    column->addLayout(buttons);
    column->setAlignment(buttons, Qt::AlignHCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(DS::Style::failurePanel.margins);
    // The stretches above and below the column keep it vertically centred at any panel height.
    outer->addStretch(1);
    outer->addLayout(column);
    outer->addStretch(1);

    connect(m_retry, &QAbstractButton::clicked, this, &FailurePanel::retryClicked);
    connect(m_open, &QAbstractButton::clicked, this, &FailurePanel::openClicked);
    // Colours are set here once and again in changeEvent; without that, a palette change would
    // leave the labels in the old look's colours.
    colourLabels();
}

void FailurePanel::setMessage(const QString& message)
{
    m_message->setText(message);
}

QString FailurePanel::message() const
{
    return m_message->text();
}

void FailurePanel::colourLabels()
{
    const Look look(this);
    // The heading gets the ink colour and the message the muted one, each written as the label's
    // WindowText.
    for (auto [label, colour] : {std::pair{m_heading, &DS::ink}, std::pair{m_message, &DS::muted}}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, look(*colour));
        label->setPalette(palette);
    }
}

void FailurePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourLabels();
}

void FailurePanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Look(this)(DS::window));
}
