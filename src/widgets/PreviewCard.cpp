/*
 * Shows one saved link as a preview card: a cover across the top, a title that can unfold, up to
 * three lines of description, and a host row with the site icon, the host and an open button. Its
 * content comes from the preview service (description, whether an image exists, whether a fetch is
 * under way), the preview images and the site icons, each of which may be missing from Services.
 * refresh() rereads them when the previews change and when the link changes. layoutHeight() and
 * place() walk the same sequence of rows, so the height reported to the layout matches where the
 * children are placed. The cover service is told when the card is shown or hidden.
 */
#include "widgets/PreviewCard.h"

#include "base/Clock.h"
#include "base/HostText.h"
#include "base/ShownText.h"
#include "design/AccessibleText.h"
#include "design/ControlStyles.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/ExpandableTitle.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "design/effects/Shimmer.h"
#include "linkactions/ActionHelp.h"
#include "media/PreviewImages.h"
#include "media/SiteIconImages.h"
#include "motion/Motion.h"
#include "previews/Previews.h"
#include "store/LinkStore.h"
#include "widgets/Favicon.h"
#include "widgets/PreviewCover.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

namespace {

constexpr const auto& kPreviewCard = DS::Style::previewCard;

// The open button: the icon alone, in the accent, no focus ring.
class OpenButton final : public QAbstractButton
{
public:
    explicit OpenButton(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Tab focus only, so clicking the button does not move focus to it.
        setFixedSize(kPreviewCard.openButton, kPreviewCard.openButton);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        DuoIcon::shared().paint(painter, QRectF(kInset, kInset, kPreviewCard.openIcon, kPreviewCard.openIcon),
                                QStringLiteral("arrow-square-out-duotone"), look.accent());
    }

private:
    // Centres the icon in the button: on each edge the inset is half the difference between the
    // two sides.
    static constexpr double kInset = (kPreviewCard.openButton - kPreviewCard.openIcon) / 2;
};

std::optional<QString> descriptionOf(const Previews* previews, const QString& url)
{
    if (!previews)
        return std::nullopt;
    const auto found = previews->info().constFind(url);
    // With no previews service, or no entry for the address, there is no description, and the
    // label is hidden.
    return found == previews->info().cend() ? std::nullopt : found->text;
}

} // namespace

PreviewCard::PreviewCard(const Services& services, const SavedLink& link, QWidget* parent)
    : QWidget(parent), m_services(services), m_link(link),
      m_title(new ExpandableTitle(ShownText::title(link.title, link.url), services.kit, this)),
      m_description(new QLabel(this)), m_open(new OpenButton(this)),
      m_covers([previews = QPointer<Previews>(services.previews)](const QString& address) {
          if (previews)
              previews->request(address);
      })
{
    m_description->setObjectName(QStringLiteral("description"));
    m_open->setObjectName(QStringLiteral("open"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = kPreviewCard.text.font();
    m_description->setFont(font);
    connect(m_open, &QAbstractButton::clicked, this, [this] { m_services.store.edits().open(m_link); });
    if (m_services.previews) {
        connect(m_services.previews, &Previews::infoChanged, this, &PreviewCard::refresh);
        connect(m_services.previews, &Previews::loadingChanged, this, [this] { m_ticker->kick(); });
    }
    if (m_services.icons)
        connect(m_services.icons, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The shimmer sweeps only while the preview is being fetched.
    m_ticker = new FrameTicker(this, this, [this] { return loading() && !m_services.kit.motion.reduced(); });
    refresh();
}

void PreviewCard::setLink(const SavedLink& link)
{
    // A change of what the card does not show (the note, the folder, the dates) lays out and draws nothing.
    const bool shownAlike = link.id == m_link.id && link.title == m_link.title && link.url == m_link.url &&
                            openHelp(link) == openHelp(m_link);
    const bool other = link.id != m_link.id;
    // m_link is replaced even when nothing shown changes, so the open button always acts on the
    // latest copy of the link.
    m_link = link;
    if (shownAlike)
        return;
    // An unfolded title stays unfolded when the same link is updated; it folds back only for a
    // different link.
    if (other)
        m_title->setExpanded(false);
    m_title->setText(ShownText::title(link.title, link.url));
    // A hidden card asks for no cover here; showEvent() asks for one when the card appears.
    if (isVisible())
        m_covers.shown({{link.id, link.url}});
    refresh();
}

bool PreviewCard::loading() const
{
    return m_services.previews && m_services.previews->isLoading(m_link.url);
}

void PreviewCard::refresh()
{
    const std::optional<QString> text = descriptionOf(m_services.previews, m_link.url);
    // With no preview text the description label is hidden, which also drops its row from
    // layoutHeight() and place().
    m_description->setVisible(text.has_value());
    m_description->setText(text.value_or(QString()));
    m_open->setToolTip(openHelp(m_link));
    AccessibleText::setName(m_open, openHelp(m_link));
    QPalette palette = m_description->palette();
    // The label's text colour is set again from the current look, so it follows the appearance on
    // every refresh.
    palette.setColor(QPalette::WindowText, Look(this)(DS::body));
    m_description->setPalette(palette);
    fitHeight();
    updateGeometry();
    // Between links of one height only the cover and the host row change here (the texts draw themselves); a
    // new height draws the card whole as it is resized. The shadow and the edge are not drawn for each link.
    update(coverRect().toAlignedRect());
    update(hostRowRect().toAlignedRect().adjusted(0, -1, 0, 1));
}

QRectF PreviewCard::cardRect() const
{
    // The widget's margins leave room for the shadow; every other rectangle is measured within the
    // card.
    return QRectF(rect().marginsRemoved(kShadowRoom));
}

QRectF PreviewCard::coverRect() const
{
    const QRectF card = cardRect();
    return QRectF(card.topLeft(), QSizeF(card.width(), PreviewCover::height(card.width())));
}

QRectF PreviewCard::hostRowRect() const
{
    const QRectF card = cardRect();
    // The row is centred on the open button, so it follows wherever place() last put the button.
    return QRectF(card.left(), m_open->geometry().center().y() - kPreviewCard.hostRow / 2, card.width(),
                  kPreviewCard.hostRow);
}

double PreviewCard::layoutHeight(double cardWidth) const
{
    const double inner = cardWidth - 2 * kPreviewCard.padX;
    double h = PreviewCover::height(cardWidth) + kPreviewCard.padTop + m_title->heightForWidth(int(inner));
    if (m_description->isVisibleTo(this)) {
        const double line = QFontMetricsF(m_description->font()).lineSpacing();
        // The description is capped at three lines, rounded up: a line spacing of 15.6 allows 47
        // pixels. Longer text is cut off by the label's height.
        h += kPreviewCard.gap + std::min(double(m_description->heightForWidth(int(inner))), std::ceil(3 * line));
    }
    // This sum must stay in step with place(); a row added to one and not the other leaves the
    // card too short or too tall.
    return h + kPreviewCard.gap + kPreviewCard.hostRowExtra + kPreviewCard.hostRow + kPreviewCard.padBottom;
}

int PreviewCard::heightForWidth(int width) const
{
    // The shadow margins are taken off the width before the layout is measured, then added back to
    // the height.
    const int cardWidth = width - kShadowRoom.left() - kShadowRoom.right();
    return int(std::ceil(layoutHeight(cardWidth))) + kShadowRoom.top() + kShadowRoom.bottom();
}

QSize PreviewCard::sizeHint() const
{
    const int width = kPreviewCard.hintWidth;
    return {width, heightForWidth(width)};
}

void PreviewCard::place()
{
    const QRectF card = cardRect();
    const double inner = card.width() - 2 * kPreviewCard.padX;
    double y = card.top() + PreviewCover::height(card.width()) + kPreviewCard.padTop;
    const int titleHeight = m_title->heightForWidth(int(inner));
    // Here the geometry is truncated to whole pixels, while layoutHeight() sums unrounded values
    // and rounds the total up, so the reported height is at least what the children take.
    m_title->setGeometry(int(card.left() + kPreviewCard.padX), int(y), int(inner), titleHeight);
    y += titleHeight;
    if (m_description->isVisibleTo(this)) {
        const double line = QFontMetricsF(m_description->font()).lineSpacing();
        const int height = int(std::min(double(m_description->heightForWidth(int(inner))), std::ceil(3 * line)));
        m_description->setGeometry(int(card.left() + kPreviewCard.padX), int(y + kPreviewCard.gap), int(inner), height);
        y += kPreviewCard.gap + height;
    }
    const double rowTop = y + kPreviewCard.gap + kPreviewCard.hostRowExtra;
    // The open button sits at the right padding and is centred in the host row. The row starts one
    // gap plus the extra row spacing below the last text.
    m_open->move(int(card.right() - kPreviewCard.padX - m_open->width()),
                 int(rowTop + (kPreviewCard.hostRow - m_open->height()) / 2));
}

void PreviewCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool PreviewCard::event(QEvent* event)
{
    // The title asks for room when it unfolds.
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
    return QWidget::event(event);
}

void PreviewCard::fitHeight()
{
    // The card is as tall as its content at the width it is given, which the column decides (a scroll bar
    // beside it takes some): its layout asks heightForWidth() again.
    updateGeometry();
    // place() runs at once, so the children follow even when the width has not changed, for
    // example when the description appears.
    place();
}

void PreviewCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the card asks the cover service for this link's cover; hideEvent() tells the service
    // the card no longer needs it.
    m_covers.shown({{m_link.id, m_link.url}});
}

void PreviewCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_covers.hidden();
}

void PreviewCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF card = cardRect();
    const QPainterPath shape = Shapes::rounded(card, kRadius);
    // The card grows with a title unfolded to any length: its shadow costs the same at every height.
    Shadow::paintRounded(painter, card, kRadius, DS::Shadows::previewCard.style(look));
    painter.fillPath(shape, look(DS::card));

    PreviewCover::State cover;
    std::optional<SiteIconImages::Icon> icon;
    if (m_services.icons)
        icon = m_services.icons->icon(m_link.url);
    cover.icon = icon;
    if (Previews* previews = m_services.previews) {
        const auto info = previews->info().constFind(m_link.url);
        // The cover image is read only when the preview info says one exists and an images service
        // is present.
        if (info != previews->info().cend() && info->image && m_services.images)
            cover.image = m_services.images->image(m_link.url);
        cover.loading = previews->isLoading(m_link.url);
        if (cover.loading && !m_services.kit.motion.reduced())
            cover.shimmerPhase =
                Shimmer::phaseAt(double(m_services.kit.clock.now().toMSecsSinceEpoch() % 60'000) / 1000.0);
    }
    painter.save();
    // Clipping to the card's rounded shape gives the cover the card's rounded top corners.
    painter.setClipPath(shape);
    PreviewCover::paint(painter, coverRect(), m_link, cover, look);
    painter.restore();

    // The host row: site icon, host, and the open button at its end.
    const double rowTop = hostRowRect().top();
    const QRectF iconBox(card.left() + kPreviewCard.padX, rowTop, kPreviewCard.siteIcon, kPreviewCard.siteIcon);
    Favicon::paint(painter, iconBox, kPreviewCard.siteGlyph, look(DS::field), icon, false, look);
    const QFont hostFont = kPreviewCard.text.font();
    const double hostLeft = iconBox.right() + kPreviewCard.hostGap;
    // The host text gets the space between the icon and the open button, clamped at zero when the
    // card is very narrow.
    const double hostWidth = std::max(0.0, m_open->x() - kPreviewCard.openGap - kPreviewCard.hostGap - hostLeft);
    painter.setFont(hostFont);
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(hostLeft, rowTop, hostWidth, kPreviewCard.hostRow), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(hostFont).elidedText(ShownText::oneLine(HostText::displayHost(m_link.url)),
                                                        Qt::ElideRight, hostWidth));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look(DS::border), 1));
    // The border is drawn last and inset by half a pixel, so it lies over both the cover's edge
    // and the fill.
    painter.drawPath(Shapes::rounded(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
}
