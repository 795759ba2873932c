/*
 * Paints the dark left-hand picture of the setup window from the walk's state. The constructor
 * ties repaints to the model's change signal and to the capture controller's shortcut change, so
 * the picture follows both without being told. paintEvent lays an ink fill and a lime glow rising
 * from the bottom edge, then paintPicture picks, by step, the mark, the key caps, the browsers,
 * the folder card or the agent card. During a step change set through setTransition, the old
 * step's picture is painted at 1 − progress and the new one at progress. Each painter works out
 * its own layout from the widget's height and the stage metrics, centring its block vertically.
 */
#include "onboarding/OnboardingStage.h"

#include "capture/CaptureController.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Shadow.h"
#include "onboarding/Onboarding.h"
#include "onboarding/OnboardingModel.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The stage metrics that every painter below reads for sizes, gaps, paddings and shadow values.
constexpr auto& kStage = DS::Style::setupStage;

// Colours of the pictures only.
const QColor kCaption = OB::color(OB::stageCaption);
const QColor kCapText = OB::color(OB::stageCapText);
const QColor kDarkFill = OB::color(OB::stageFill);
const QColor kLightText = OB::color(OB::stageText);
const QColor kQuoteText = OB::color(OB::stageQuote);

// The stage's text face; the weight defaults to normal, so most callers pass only a size.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal)
{
    return Fonts::rounded(size, weight);
}

QFont monospaced(double size, QFont::Weight weight)
{
    return Fonts::mono(size, weight);
}

// One rounded path serves as both the shadow's shape and the fill's, so the two always line up.
QPainterPath rounded(const QRectF& box, double radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

// A caption centred under the picture; a desktop font wider than the stage allows wraps it.
void caption(QPainter& painter, const QString& text, double top, double width)
{
    // The caption box is inset by the margin on both sides and is captionRoom tall, which leaves
    // room for a wrapped second line.
    constexpr double kMargin = DS::Space::margin;
    painter.setFont(systemFont(DS::Type::callout));
    painter.setPen(kCaption);
    painter.drawText(QRectF(kMargin, top, width - 2 * kMargin, kStage.captionRoom),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

} // namespace

// Holds references to the model, walk and controller, so all three must outlive the stage.
OnboardingStage::OnboardingStage(OnboardingModel& model, Onboarding& onboarding, CaptureController& capture,
                                 std::function<QIcon(const QString&)> appIcon, QWidget* parent)
    : QWidget(parent), m_model(model), m_onboarding(onboarding), m_capture(capture), m_appIcon(std::move(appIcon))
{
    // Only the width is fixed; the height follows the window's layout, and every painter centres
    // vertically against it.
    setFixedWidth(kWidth);
    // Any change in the walk repaints, and so does a new shortcut, so the key caps show the keys
    // currently set.
    connect(&m_model, &OnboardingModel::changed, this, qOverload<>(&QWidget::update));
    connect(&m_capture, &CaptureController::shortcutChanged, this, qOverload<>(&QWidget::update));
    // Starting from the current step means the first paint shows one picture and no crossfade.
    m_from = m_model.step();
}

// Called on each tick of the window's step animation; storing both values and repainting is all it
// does, and paintEvent decides whether to fade.
void OnboardingStage::setTransition(int from, double progress)
{
    m_from = from;
    m_progress = progress;
    update();
}

// The corner radius and the icon's inset are both fractions of the box's width, so the mark looks
// the same at every size it is drawn.
void OnboardingStage::paintMark(QPainter& painter, const QRectF& box)
{
    const double radius = box.width() * DS::Radius::appIconRatio;
    painter.setPen(Qt::NoPen);
    painter.setBrush(OB::color(OB::lime));
    painter.drawRoundedRect(box, radius, radius);
    const double inset = box.width() * kStage.markInset;
    DuoIcon::shared().paint(painter, box.adjusted(inset, inset, -inset, -inset),
                            QStringLiteral("hand-grabbing-duotone"), OB::color(OB::ink));
}

void OnboardingStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), OB::color(OB::ink));
    // The glow is centred on the bottom edge's midpoint and fades from lime at glowAlpha to fully
    // transparent at its radius, so nothing shows beyond that radius.
    QRadialGradient glow(QPointF(width() / 2.0, height()), kStage.glow);
    QColor lime = OB::color(OB::lime);
    lime.setAlphaF(kStage.glowAlpha);
    glow.setColorAt(0, lime);
    lime.setAlphaF(0);
    glow.setColorAt(1, lime);
    painter.fillRect(rect(), glow);

    const int step = m_model.step();
    // The fade runs only while progress is below 1 and the old step differs. At progress 0.25 the
    // old picture is drawn at 0.75 opacity and the new one at 0.25. save and restore reset the
    // opacity before it is set for the new picture; otherwise the new picture is drawn at the
    // default full opacity.
    if (m_progress < 1 && m_from != step) {
        painter.save();
        painter.setOpacity(1 - m_progress);
        paintPicture(painter, m_from);
        painter.restore();
        painter.setOpacity(m_progress);
    }
    paintPicture(painter, step);
}

// Welcome and Done share the mark and differ only in its size and shadow; any step not listed here
// falls through to the agent card.
void OnboardingStage::paintPicture(QPainter& painter, int step)
{
    const QPointF centre = QRectF(rect()).center();
    switch (step) {
    case OnboardingModel::Welcome:
    case OnboardingModel::Done: {
        const bool welcome = step == OnboardingModel::Welcome;
        const double side = welcome ? kStage.welcomeMark : kStage.doneMark;
        // A square of the chosen side, centred on the widget's centre.
        const QRectF box(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
        // The shadow is painted first, under the same rounded outline the mark fills, with a
        // downward drop.
        Shadow::paint(painter, rounded(box, side * DS::Radius::appIconRatio),
                      {OB::color(OB::black.withOpacity(welcome ? kStage.welcomeShadowAlpha : kStage.doneShadowAlpha)),
                       welcome ? kStage.welcomeShadowBlur : kStage.doneShadowBlur,
                       {0, welcome ? kStage.welcomeShadowDrop : kStage.doneShadowDrop}});
        paintMark(painter, box);
        return;
    }
    case OnboardingModel::Shortcut:
        paintKeys(painter);
        return;
    case OnboardingModel::Access:
        paintBrowsers(painter);
        return;
    case OnboardingModel::Import:
        paintFolders(painter);
        return;
    default:
        paintAgent(painter);
        return;
    }
}

// Each cap is as wide as its label plus padding, but never narrower than capMinWidth, and gaps
// separate the caps. Three caps 40 wide with a gap of 8 make a row 40·3 + 8·2 = 136 wide.
void OnboardingStage::paintKeys(QPainter& painter)
{
    const QStringList keys = m_capture.shortcutKeys();
    const bool tried = m_onboarding.shortcutTried();
    const QFont font = monospaced(kStage.capText, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    QList<double> widths;
    double total = 0;
    for (const QString& key : keys) {
        widths << std::max(kStage.capMinWidth, metrics.horizontalAdvance(key) + kStage.capPadding);
        total += widths.last();
    }
    total += kStage.capGap * double(keys.size() - 1);
    constexpr double kCapHeight = kStage.capHeight;
    const double captionHeight = QFontMetricsF(systemFont(DS::Type::callout)).height();
    // Centres the caps, the gap below them and one caption line as a single block.
    const double top = (height() - kCapHeight - kStage.capCaptionGap - captionHeight) / 2;
    // This desktop names its modifiers with words, so a shortcut of several can outgrow the stage: the row
    // then shrinks about its centre to fit.
    constexpr double kRoom = kWidth - 2 * kStage.capSide;
    painter.save();
    if (total > kRoom) {
        const QPointF centre(width() / 2.0, top + kCapHeight / 2);
        painter.translate(centre);
        painter.scale(kRoom / total, kRoom / total);
        painter.translate(-centre);
    }
    // The start of x centres the row at its full width; scaling about that same centre keeps it
    // centred once shrunk.
    double x = (width() - total) / 2;
    painter.setFont(font);
    for (int i = 0; i < keys.size(); ++i) {
        const QRectF cap(x, top, widths[i], kCapHeight);
        const QPainterPath shape = rounded(cap, kStage.capRadius);
        // Once the shortcut has been tried, the caps turn lime with ink labels and a lime shadow;
        // before that they are dark with light labels and a black shadow.
        QColor shadow = OB::color(tried ? OB::lime : OB::black);
        shadow.setAlphaF(kStage.capShadowAlpha);
        Shadow::paint(painter, shape, {shadow, kStage.capShadowBlur, {0, kStage.capShadowDrop}});
        painter.fillPath(shape, tried ? OB::color(OB::lime) : kDarkFill);
        painter.setPen(tried ? OB::color(OB::ink) : kCapText);
        painter.drawText(cap, Qt::AlignCenter, keys[i]);
        x += widths[i] + kStage.capGap;
    }
    painter.restore();
    caption(painter, QStringLiteral("Watch the top of your screen"), top + kCapHeight + kStage.capCaptionGap, width());
}

// Shows at most three browsers. A browser whose icon lookup returns a null icon is left out, and
// so is every browser when there is no lookup function, so the row can be just the mark and the
// arrow.
void OnboardingStage::paintBrowsers(QPainter& painter)
{
    QList<QIcon> icons;
    for (const BrowserAccess::Browser& browser : m_model.browsers()) {
        if (icons.size() == 3)
            break;
        const QIcon icon = m_appIcon ? m_appIcon(browser.id) : QIcon();
        if (!icon.isNull())
            icons << icon;
    }
    const QFont arrowFont = systemFont(DS::Type::title);
    const double arrowWidth = QFontMetricsF(arrowFont).horizontalAdvance(QStringLiteral("→"));
    constexpr double kMark = kStage.browserMark;
    constexpr double kGap = kStage.browserGap;
    constexpr int kIcon = kStage.browserIcon;
    // The row is the mark, a gap and the arrow, plus a gap and an icon for each browser. With two
    // icons, that is kMark + kGap + arrow + 2·(kGap + kIcon).
    const double rowWidth = kMark + kGap + arrowWidth + double(icons.size()) * (kGap + kIcon);
    const double captionHeight = QFontMetricsF(systemFont(DS::Type::callout)).height();
    // Centres the mark, the gap and one caption line as a block; the icons sit inside the mark's
    // height and add nothing to it.
    const double top = (height() - kMark - kGap - captionHeight) / 2;
    double x = (width() - rowWidth) / 2;
    paintMark(painter, QRectF(x, top, kMark, kMark));
    x += kMark + kGap;
    painter.setFont(arrowFont);
    painter.setPen(kCaption);
    painter.drawText(QRectF(x, top, arrowWidth, kMark), Qt::AlignCenter, QStringLiteral("→"));
    x += arrowWidth;
    for (const QIcon& icon : std::as_const(icons)) {
        x += kGap;
        // QIcon::paint takes an integer rectangle, so the position is truncated; each icon is
        // centred vertically on the mark.
        icon.paint(&painter, QRect(int(x), int(top + (kMark - kIcon) / 2), kIcon, kIcon));
        x += kIcon;
    }
    caption(painter, QStringLiteral("Reads the address and title, only when you pluck"), top + kMark + kGap, width());
}

// The card's height is measured before drawing. It holds a header line, a gap, and either one
// placeholder line or one row per folder with gaps between them. Three folders give 3·rowHeight +
// 2·gap.
void OnboardingStage::paintFolders(QPainter& painter)
{
    const QList<QPair<QString, int>> folders = m_model.topFolders();
    const QFont header = monospaced(kStage.folderHeader, QFont::DemiBold);
    const QFont nameFont = systemFont(DS::Type::emphasis);
    const QFont countFont = systemFont(DS::Type::label);
    const double headerHeight = QFontMetricsF(header).height();
    constexpr double kRowPad = kStage.folderRowPadding;
    constexpr double kGap = kStage.folderRowGap;
    constexpr double kIcon = kStage.folderIcon;
    // A row is as tall as the taller of the icon and the name's line, plus padding above and
    // below.
    const double rowHeight = std::max(kIcon, QFontMetricsF(nameFont).height()) + 2 * kRowPad;
    const double emptyHeight = QFontMetricsF(systemFont(DS::Type::body)).height() + 2 * kRowPad;
    const double inner =
        headerHeight + kGap +
        (folders.isEmpty() ? emptyHeight : double(folders.size()) * rowHeight + double(folders.size() - 1) * kGap);
    const double padding = kStage.folderCardPadding;
    const QRectF card((width() - kStage.cardWidth) / 2.0, (height() - inner - 2 * padding) / 2, kStage.cardWidth,
                      inner + 2 * padding);
    painter.setPen(Qt::NoPen);
    painter.setBrush(OB::color(OB::ink2));
    painter.drawRoundedRect(card, DS::Radius::group, DS::Radius::group);

    const QRectF content = card.adjusted(padding, padding, -padding, -padding);
    painter.setFont(header);
    painter.setPen(kCaption);
    painter.drawText(QRectF(content.left(), content.top(), content.width(), headerHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FOLDERS"));
    painter.setPen(OB::color(OB::lime));
    // Before any import there is no count, and the header reads "0 links".
    painter.drawText(QRectF(content.left(), content.top(), content.width(), headerHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 links").arg(m_model.imported().value_or(0)));
    double y = content.top() + headerHeight + kGap;
    if (folders.isEmpty()) {
        painter.setFont(systemFont(DS::Type::body));
        painter.setPen(kCaption);
        painter.drawText(QRectF(content.left() + kRowPad, y, content.width() - 2 * kRowPad, emptyHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Your folders appear here"));
        return;
    }
    const Look look(this);
    for (const auto& [name, count] : folders) {
        const QRectF row(content.left() + kRowPad, y, content.width() - 2 * kRowPad, rowHeight - 2 * kRowPad);
        // The icon, count and name are laid out in this padded line, which starts kRowPad below
        // the row's top.
        const QRectF line(row.left(), y + kRowPad, row.width(), rowHeight - 2 * kRowPad);
        // Each folder's icon takes its colour from Look by the folder's name.
        DuoIcon::shared().paint(painter, QRectF(line.left(), line.center().y() - kIcon / 2, kIcon, kIcon),
                                QStringLiteral("folder-simple-duotone"), look.folder(name));
        painter.setFont(countFont);
        // The count is drawn right-aligned and measured first, so the name's box can stop a gap
        // short of it.
        const QString number = QString::number(count);
        const double countWidth = QFontMetricsF(countFont).horizontalAdvance(number);
        painter.setPen(kCaption);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
        painter.setFont(nameFont);
        painter.setPen(kLightText);
        constexpr double kNameGap = kStage.folderNameGap;
        const QRectF nameBox(line.left() + kIcon + kNameGap, line.top(),
                             line.width() - kIcon - kNameGap - countWidth - kNameGap, line.height());
        // Names longer than their box are cut with an ellipsis at the box's width, so they never
        // run under the count.
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(name, Qt::ElideRight, int(nameBox.width())));
        y += rowHeight + kGap;
    }
}

// The card's height comes from the wrapped heights of the quote and the caption, measured before
// anything is drawn. The connection counts as on whenever the model holds an agent.
void OnboardingStage::paintAgent(QPainter& painter)
{
    const bool on = m_model.agent().has_value();
    const QFont titleFont = systemFont(DS::Type::callout, QFont::DemiBold);
    const QFont quoteFont = systemFont(DS::Type::callout);
    const QFont captionFont = systemFont(DS::Type::footnote);
    constexpr double kCard = kStage.cardWidth;
    constexpr double kPad = kStage.agentCardPadding;
    constexpr double kInner = kCard - 2 * kPad;
    constexpr double kIcon = kStage.agentIcon;
    constexpr double kGap = kStage.agentGap;
    constexpr double kBubbleX = kStage.bubblePadX;
    constexpr double kBubbleY = kStage.bubblePadY;
    const QString quote = QStringLiteral("“Find that Santorini page I saved”");
    const QString note = on ? QStringLiteral("Your agent can search and save your links")
                            : QStringLiteral("Pick an agent to connect it");
    // The desktop's font may be wider than the one these were measured in: the texts wrap rather than cut.
    const auto wrapped = [](const QFont& font, double width, const QString& text) {
        // Measures the text wrapped within the width, in a box wrapRoom tall.
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, kStage.wrapRoom), Qt::TextWordWrap, text);
    };
    const double titleHeight = std::max(kIcon, QFontMetricsF(titleFont).height());
    // The quote wraps within the bubble's inner width, which is the content width less the
    // bubble's horizontal padding on both sides.
    const QRectF quoteText = wrapped(quoteFont, kInner - 2 * kBubbleX, quote);
    const double bubbleHeight = quoteText.height() + 2 * kBubbleY;
    const double captionHeight = wrapped(captionFont, kInner, note).height();
    const double inner = titleHeight + kGap + bubbleHeight + kGap + captionHeight;
    const QRectF card((width() - kCard) / 2.0, (height() - inner - 2 * kPad) / 2, kCard, inner + 2 * kPad);
    painter.setPen(Qt::NoPen);
    painter.setBrush(OB::color(OB::ink2));
    painter.drawRoundedRect(card, DS::Radius::group, DS::Radius::group);
    const QRectF content = card.adjusted(kPad, kPad, -kPad, -kPad);

    DuoIcon::shared().paint(painter, QRectF(content.left(), content.top() + (titleHeight - kIcon) / 2, kIcon, kIcon),
                            QStringLiteral("plug-duotone"), on ? OB::color(OB::lime) : kCaption);
    painter.setFont(titleFont);
    painter.setPen(kLightText);
    // The title starts after the icon and its gap, and is centred vertically on the title line's
    // height.
    painter.drawText(QRectF(content.left() + kIcon + kStage.agentIconGap, content.top(), content.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     on ? QStringLiteral("MCP server on") : QStringLiteral("MCP server off"));

    // The bubble hugs the quote's measured width rather than filling the card, and sits one gap
    // below the title line.
    const QRectF bubble(content.left(), content.top() + titleHeight + kGap, quoteText.width() + 2 * kBubbleX,
                        bubbleHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDarkFill);
    painter.drawRoundedRect(bubble, DS::Radius::menu, DS::Radius::menu);
    painter.setFont(quoteFont);
    painter.setPen(kQuoteText);
    painter.drawText(bubble.adjusted(kBubbleX, kBubbleY, -kBubbleX, -kBubbleY),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, quote);

    painter.setFont(captionFont);
    painter.setPen(kCaption);
    painter.drawText(QRectF(content.left(), bubble.bottom() + kGap, content.width(), captionHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note);
}
