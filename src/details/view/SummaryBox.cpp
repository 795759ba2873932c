/*
 * Shows one link's summary box and keeps it in step with the store, the defaults and the model's
 * availability. Every change goes through refresh(), which rebuilds a SummaryBoxState from the
 * link, the store's summarising and failure state, two sorting preferences, the hide-hint default
 * and whether the model is available, then shows, hides and fills each part from that state.
 * setLink() sets two tweens before refreshing: one fades the current text in, the other fades a
 * removed summary out in its own label. tellWaiting() reports to waitForModel only when the box's
 * visible "unavailable" state changes.
 */
#include "details/view/SummaryBox.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/Announcer.h"
#include "design/Duo.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shimmer.h"
#include "motion/Motion.h"
#include "store/LinkStore.h"
#include "widgets/TokenLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr const auto& kSummaryStyle = DS::Style::detailsPane;

// The × that hides the hint: a bold cross in the muted colour.
class HideButton : public QAbstractButton
{
public:
    explicit HideButton(QWidget* parent) : QAbstractButton(parent)
    {
        // The tooltip and the accessible name are both the same kHide text, so sighted and
        // screen-reader users are told the same thing.
        setToolTip(QString::fromLatin1(SummaryBoxState::kHide));
        setAccessibleName(QString::fromLatin1(SummaryBoxState::kHide));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kSummaryStyle.hideButton, kSummaryStyle.hideButton);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1.6 px pen with round caps gives the cross its bold, soft-ended strokes.
        painter.setPen(QPen(look(DS::muted), 1.6, Qt::SolidLine, Qt::RoundCap));
        const double inset = kSummaryStyle.hideCrossInset;
        // The cross is drawn corner to corner inside the button, inset by hideCrossInset on every
        // side.
        const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }
};

// Two accent capsules standing in for the summary while it is written, with a light sweeping over them.
class Bars : public QWidget
{
public:
    // The shimmer is made with the kit's motion settings and clock, so it follows the same
    // reduced-motion setting and time source as the rest of the pane.
    Bars(const ControlKit& kit, QWidget* parent) : QWidget(parent), m_shimmer(new Shimmer(this, kit.motion, kit.clock))
    {
        // The height fits both bars, a gap between them and summaryBarRoom above and below: 2 ×
        // room + 2 × bar + gap.
        setFixedHeight(2 * kSummaryStyle.summaryBarRoom + 2 * kSummaryStyle.summaryBar + kSummaryStyle.summaryBarGap);
    }

    const Shimmer& shimmer() const { return *m_shimmer; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = look.accentFill();
        fill.setAlphaF(0.25);
        // The bars are drawn inside the shimmer's paint call, which gets the whole rectangle and a
        // callback that draws the shapes.
        m_shimmer->paint(painter, QRectF(rect()), [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            const int bar = kSummaryStyle.summaryBar;
            const int top = kSummaryStyle.summaryBarRoom;
            const int second = top + bar + kSummaryStyle.summaryBarGap;
            // The first bar spans the full width; the second is summaryShortBar wide, or the
            // widget's width when that is narrower.
            for (const QRectF& line : {QRectF(0, top, width(), bar),
                                       QRectF(0, second, std::min(kSummaryStyle.summaryShortBar, width()), bar)})
                p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
        });
    }

private:
    Shimmer* m_shimmer;
};

} // namespace

SummaryBox::SummaryBox(const Services& services, const SavedLink& link, QWidget* parent)
    : QWidget(parent), m_services(services), m_link(link), m_textShown(services.kit.clock, 1),
      m_leavingShown(services.kit.clock, 0)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(DS::Space::padding, DS::Space::inset, DS::Space::padding, DS::Space::inset);
    column->setSpacing(DS::Space::itemGap);
    auto* header = new QHBoxLayout;
    header->setSpacing(DS::Space::itemGap);
    auto* sparkle = new Duo(QStringLiteral("sparkle-duotone"), 14, DS::muted, this);
    // The colour is read from m_state each time it is drawn, so the sparkle turns accent-coloured
    // whenever refresh() sets the accent flag.
    sparkle->setColor([this](const Look& look) { return m_state.accent ? look.accent() : look(DS::muted); });
    header->addWidget(sparkle);
    header->addWidget(
        new TokenLabel(QStringLiteral("Summary"), Fonts::rounded(DS::Type::label, QFont::DemiBold), DS::ink, this));
    header->addStretch(1);
    m_trailing = new TokenLabel(QString(), Fonts::rounded(DS::Type::caption, QFont::Normal), DS::muted, this);
    header->addWidget(m_trailing);
    m_hide = new HideButton(this);
    m_hide->setObjectName(QStringLiteral("hideButton"));
    header->addWidget(m_hide);
    column->addLayout(header);

    m_text = new TokenLabel(QString(), Fonts::rounded(DS::Type::callout, QFont::Normal), DS::text, this);
    m_text->setWordWrap(true);
    // A summary taken away fades out in its own line while the box shows what comes instead.
    m_leaving = new TokenLabel(QString(), Fonts::rounded(DS::Type::callout, QFont::Normal), DS::text, this);
    m_leaving->setWordWrap(true);
    m_leaving->setShade([this](const Look& look) {
        QColor color = look(DS::text);
        color.setAlphaF(color.alphaF() * leavingOpacity());
        return color;
    });
    m_leaving->hide();
    column->addWidget(m_leaving);
    // The leaving label sits above the current text, so a removed summary fades out where the
    // summary was.
    column->addWidget(m_text);
    // Each ticker is given its label and a test of whether its tween is still moving.
    m_textTicker = new FrameTicker(this, m_text, [this] { return m_textShown.moving(); });
    m_leavingTicker = new FrameTicker(this, m_leaving, [this] { return m_leavingShown.moving(); });
    // When the fade-out has finished, the leaving label is hidden, and leavingOpacity() then
    // reports 0.
    connect(m_leavingTicker, &FrameTicker::framed, this, [this] {
        if (!m_leavingShown.moving())
            m_leaving->hide();
    });
    m_bars = new Bars(services.kit, this);
    column->addWidget(m_bars);
    m_summarise = new DSButton(QString::fromLatin1(SummaryBoxState::kSummarise), QStringLiteral("magic-wand-duotone"),
                               false, false, services.kit, this);
    m_summarise->setObjectName(QStringLiteral("summariseButton"));
    column->addWidget(m_summarise, 0, Qt::AlignLeft);
    m_failure = new Announcer(this);
    m_failure->setObjectName(QStringLiteral("summaryFailure"));

    // Only the default is written here; the Defaults::changed connection below calls refresh(),
    // which hides the hint.
    connect(m_hide, &QAbstractButton::clicked, this,
            [this] { m_services.defaults.setValue(QString::fromLatin1(SummaryBoxState::kHideHintKey), true); });
    // The summary is requested for the link held at click time, not the one passed to the
    // constructor.
    connect(m_summarise, &QAbstractButton::clicked, this, [this] { m_services.store.summarise(m_link); });
    connect(&services.store, &LinkStore::summarisingChanged, this, &SummaryBox::refresh);
    connect(&services.defaults, &Defaults::changed, this, &SummaryBox::refresh);
    if (services.watchModel)
        services.watchModel(this, [this] { refresh(); });
    // This runs after every part exists, because refresh() touches all of them.
    refresh();
}

void SummaryBox::setLink(const SavedLink& link)
{
    // A new summary of the same link fades in and one taken away fades out; another link's shows at once.
    const bool sameLink = link.id == m_link.id;
    const bool motion = !m_services.kit.motion.reduced();
    // The fade-in needs the same link with a summary that differs from the old one. For example, a
    // summary that goes from "A" to "B" fades in, while one that goes from "A" to "A" does not.
    const bool newSummary = sameLink && link.summary && link.summary != m_link.summary;
    // A summary counts as lost only when the same link had one and has none now. Under any other
    // condition this is nullopt.
    const std::optional<QString> lost = sameLink && !link.summary ? m_link.summary : std::nullopt;
    m_link = link;
    if (newSummary && motion) {
        m_textShown.set(0);
        m_textShown.animate(1, Motion::easeOut(kFadeSeconds));
    } else {
        m_textShown.set(1);
    }
    if (lost && motion) {
        m_leaving->setText(*lost);
        m_leaving->show();
        m_leavingShown.set(1);
        m_leavingShown.animate(0, Motion::easeOut(kFadeSeconds));
    } else if (!sameLink || link.summary) {
        m_leavingShown.set(0);
    }
    // Both tickers are started after the tweens are set, so each one checks its tween's new
    // movement.
    m_textTicker->kick();
    m_leavingTicker->kick();
    refresh();
}

double SummaryBox::textOpacity() const
{
    return std::clamp(m_textShown.value(), 0.0, 1.0);
}

double SummaryBox::leavingOpacity() const
{
    return m_leaving->isHidden() ? 0 : std::clamp(m_leavingShown.value(), 0.0, 1.0);
}

bool SummaryBox::shimmering() const
{
    // m_bars is always the Bars made in the constructor, so the cast matches the object's real
    // type.
    return static_cast<const Bars*>(m_bars)->shimmer().running();
}

void SummaryBox::refresh()
{
    const Defaults& defaults = m_services.defaults;
    // When modelAvailable is missing, the model counts as unavailable.
    const bool available = m_services.modelAvailable && m_services.modelAvailable();
    const bool working = SummaryBoxState::working(m_link, m_services.store.summarising(), Prefs::autoSort(defaults),
                                                  Prefs::aiSorting(defaults));
    m_state = SummaryBoxState::of(m_link.summary.has_value(), working, available,
                                  defaults.boolValue(QString::fromLatin1(SummaryBoxState::kHideHintKey)),
                                  m_services.store.summaryFailure(m_link.id).has_value());
    using C = SummaryBoxState::Content;
    // When the state has no content, the whole box is hidden, border included.
    setVisible(m_state.content != C::None);
    m_trailing->setText(trailingText());
    m_trailing->setVisible(!trailingText().isEmpty());
    m_hide->setVisible(m_state.trailing == SummaryBoxState::Trailing::Hide);
    m_text->setText(contentText());
    // The text label is used for three states: the summary itself, the missing-model sentence and
    // the failure message.
    m_text->setVisible(m_state.content == C::Summary || m_state.content == C::Unavailable ||
                       m_state.content == C::Failed);
    // The shade is set again on each refresh. It reads m_state and textOpacity() when it is drawn,
    // so a running fade keeps working.
    m_text->setShade([this](const Look& look) {
        QColor color = look(m_state.content == SummaryBoxState::Content::Summary ? DS::text : DS::muted);
        color.setAlphaF(color.alphaF() * textOpacity());
        return color;
    });
    m_bars->setVisible(m_state.content == C::Working);
    // The Summarise button also shows after a failure, so the user can ask again.
    m_summarise->setVisible(m_state.content == C::Summarise || m_state.content == C::Failed);
    // Heard when the request fails; drawing the box again says nothing more.
    m_failure->keepSaying(m_state.content == C::Failed ? contentText() : QString());
    // The waiting state depends on both the content and visibility, so it is checked here and
    // again on each show and hide.
    tellWaiting();
    update();
}

QString SummaryBox::trailingText() const
{
    switch (m_state.trailing) {
    case SummaryBoxState::Trailing::ByLine:
        return QString::fromLatin1(SummaryBoxState::kByLine);
    case SummaryBoxState::Trailing::Working:
        return QString::fromUtf8(SummaryBoxState::kWorking);
    // For Hide, the × button stands in for text, so no text is returned.
    case SummaryBoxState::Trailing::None:
    case SummaryBoxState::Trailing::Hide:
        break;
    }
    return {};
}

QString SummaryBox::contentText() const
{
    if (m_state.content == SummaryBoxState::Content::Summary)
        return m_link.summary.value_or(QString());
    if (m_state.content == SummaryBoxState::Content::Unavailable)
        return m_services.unavailableText;
    // The failure line is the fixed kFailed prefix followed by the store's reason, or the prefix
    // alone when the store has none.
    if (m_state.content == SummaryBoxState::Content::Failed)
        return QString::fromUtf8(SummaryBoxState::kFailed) +
               m_services.store.summaryFailure(m_link.id).value_or(QString());
    return {};
}

void SummaryBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    tellWaiting();
}

void SummaryBox::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    tellWaiting();
}

void SummaryBox::tellWaiting()
{
    const bool waiting = isVisible() && m_state.content == SummaryBoxState::Content::Unavailable;
    // waitForModel is told only when the value changes. For example, hiding an unavailable box
    // sends false once, and hiding it again sends nothing.
    if (m_services.waitForModel && waiting != m_waiting)
        m_services.waitForModel(this, waiting);
    m_waiting = waiting;
}

void SummaryBox::paintEvent(QPaintEvent*)
{
    const Look look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = look(DS::field), edge = look(DS::border);
    // When the state asks for accent, the fill and the edge both come from the accent colour, at
    // 0.14 and 0.3 alpha.
    if (m_state.accent) {
        fill = look.accentFill();
        fill.setAlphaF(0.14);
        edge = look.accentFill();
        edge.setAlphaF(0.3);
    }
    painter.setBrush(fill);
    painter.setPen(QPen(edge, 1));
    // The rectangle and the radius are pulled in by half a pixel, so the 1 px border falls on
    // pixel centres and stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::sheet - 0.5,
                            DS::Radius::sheet - 0.5);
}
