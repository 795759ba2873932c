#include "toasts/view/LiquidToastView.h"

#include "base/Clock.h"
#include "design/Announcer.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "toasts/LiquidStage.h"
#include "toasts/view/LiquidDropRaster.h"
#include "toasts/view/ToastSubtitle.h"
#include "toasts/view/UndoHitArea.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr auto& kLiquid = DS::Style::liquidToast;

QFont subtitleFont()
{
    QFont font;
    Fonts::setSize(font, DS::Type::label);
    return font;
}

} // namespace

LiquidToastView::LiquidToastView(const LiquidStage& stage, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_stage(stage), m_clock(clock), m_undo(new UndoHitArea(this)), m_said(new Announcer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_undo->setObjectName(QStringLiteral("undo"));
    m_undo->hide();
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_stage.pressUndo(); });
    m_frames.setInterval(kLiquid.frameInterval);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&stage, &LiquidStage::modelChanged, this, &LiquidToastView::modelChanged);
    modelChanged();
}

void LiquidToastView::modelChanged()
{
    const auto& model = m_stage.model();
    // A new drop has drawn nothing yet; the last one's outline is no longer on screen.
    m_outline = {};
    setFixedSize(int(LiquidModel::kPanelWidth), model ? int(std::ceil(model->panelHeight())) : 0);
    // A drop is mostly filled once it is on the stage (a bubble gets its toast when the work is done), so its
    // name follows the drop's content from then on.
    disconnect(m_contentWatch);
    // A new drop is a new toast, however like the last it reads.
    m_said->say(QString());
    if (model)
        m_contentWatch = connect(model.get(), &LiquidModel::changed, this, &LiquidToastView::nameContent);
    nameContent();
    updateFrames();
    update();
}

void LiquidToastView::nameContent()
{
    const auto& model = m_stage.model();
    const bool named = model && model->content();
    setAccessibleName(named ? model->content()->title : QString());
    setAccessibleDescription(named ? model->content()->subtitle : QString());
    const bool said = named && m_heard;
    m_said->keepSaying(said ? model->content()->title : QString(), said ? model->content()->subtitle : QString());
}

void LiquidToastView::setHeard(bool heard)
{
    if (heard == m_heard)
        return;
    m_heard = heard;
    nameContent();
}

void LiquidToastView::updateFrames()
{
    // Frames follow each other only while there is a drop to draw and a window showing it: an ordered-out
    // panel keeps its last drop on the stage but must not keep waking up.
    if (m_stage.model() && isVisible())
        m_frames.start();
    else
        m_frames.stop();
}

void LiquidToastView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateFrames();
}

void LiquidToastView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden view draws no frames. The stage is not asked: the panel hides its views as it goes away, which
    // can be after the presenter that owns the stage is gone.
    m_frames.stop();
}

void LiquidToastView::setClickable(const QRect& rect)
{
    if (rect == m_clickable)
        return;
    m_clickable = rect;
    emit clickableRectChanged(rect);
}

void LiquidToastView::paintEvent(QPaintEvent*)
{
    const std::shared_ptr<LiquidModel> model = m_stage.model();
    const QDateTime now = m_clock.now();
    const LiquidModel::Frame f = model ? model->frame(now) : LiquidModel::Frame{};
    if (!model || f.opacity <= 0) {
        // No drop, or one gone at once, draws nothing, so a window cut to what it draws shows nothing either.
        m_undo->hide();
        setClickable({});
        m_outline = {};
        emit framePainted();
        return;
    }
    const double cx = width() / 2.0;
    const Look look(this);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The device actually painted on: a screen, or an image the widget is rendered into at another density.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    m_outline = LiquidDropRaster::render(f, model->notch(), ratio);
    painter.setOpacity(f.opacity);
    painter.drawImage(QPointF(0, 0), m_outline);

    // The rim fades in only once the neck has gone, as the pill widens.
    const double rim = f.neck < 0.5 ? std::clamp((f.drop.width() - kLiquid.rimFrom) / kLiquid.rimSpan, 0.0, 1.0) : 0.0;
    if (rim > 0) {
        const QRectF box(cx - f.drop.width() / 2, f.drop.top(), f.drop.width(), f.drop.height());
        const QRectF inside = box.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setOpacity(rim * f.opacity);
        painter.setPen(QPen(look(DS::dropRim), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
        painter.setOpacity(f.opacity);
    }

    const std::optional<ToastContent>& content = model->content();
    const QRectF row(cx - LiquidModel::kPillWidth / 2, model->pillTop(), LiquidModel::kPillWidth,
                     LiquidModel::kPillHeight);
    if (!content) {
        m_undo->hide();
        setClickable({});
        emit framePainted();
        return;
    }
    // Content that arrives on a drop already drawn fades in even on a finished pill (a filled
    // progress bubble); content the drop came with shows as the drop's frames say.
    const bool arrivedLater = model->contentAt() && model->shownAt() && *model->contentAt() > *model->shownAt();
    const double fade =
        arrivedLater ? std::clamp(model->contentAt()->msecsTo(now) / kLiquid.contentFade, 0.0, 1.0) : 1.0;
    const double opacity = std::min(fade, f.content) * f.opacity;
    const double scale = kLiquid.contentStartScale + kLiquid.contentScaleGain * f.content;
    const QColor accent = look.accentOnDark();

    painter.save();
    painter.setOpacity(opacity);
    painter.translate(row.center());
    painter.scale(scale, scale);
    painter.translate(-row.center());

    const QRectF disc(row.left() + kLiquid.discInset, row.center().y() - kLiquid.disc / 2, kLiquid.disc, kLiquid.disc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look(DS::dropIconDisc));
    painter.drawEllipse(disc);
    QColor wash = accent;
    wash.setAlphaF(kLiquid.discWash);
    painter.setBrush(wash);
    painter.drawEllipse(disc);
    DuoIcon::shared().paint(
        painter,
        QRectF(disc.center() - QPointF(kLiquid.symbol / 2, kLiquid.symbol / 2), QSizeF(kLiquid.symbol, kLiquid.symbol)),
        content->symbol, accent);

    // Undo sits at the trailing edge; without it the spacer takes its place.
    const QFont undo = UndoHitArea::labelFont(kLiquid.undo);
    const double undoWidth = content->undo ? QFontMetricsF(undo).horizontalAdvance(m_undo->text()) : 0;
    const QRectF undoRect(row.right() - kLiquid.trailing - undoWidth, row.top(), undoWidth, row.height());
    const double textLeft = disc.right() + kLiquid.textGap;
    const double textRight = (content->undo ? undoRect.left() : row.right() - kLiquid.trailing) - kLiquid.undoGap;
    const QRectF text(textLeft, row.top(), std::max(textRight - textLeft, 0.0), row.height());

    const QFont title = Fonts::rounded(DS::Type::title3);
    const QFont subtitle = subtitleFont();
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF subtitleMetrics(subtitle);
    // A long title wraps rather than being cut.
    const double titleHeight = std::max(
        titleMetrics.height(),
        titleMetrics.boundingRect(QRectF(0, 0, text.width(), kLiquid.wrapRoom), Qt::TextWordWrap, content->title)
            .height());
    // The pill keeps its height: a subtitle takes a second line only beside a one-line title.
    const QStringList subtitleLines =
        ToastSubtitle::lines(content->subtitle, subtitle, text.width(), titleHeight > titleMetrics.height() ? 1 : 2);
    const double textHeight = titleHeight + kLiquid.subtitleGap + subtitleMetrics.height() * subtitleLines.size();
    const double top = text.center().y() - textHeight / 2;
    painter.setPen(look(DS::dropTitle));
    painter.setFont(title);
    painter.drawText(QRectF(text.left(), top, text.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, content->title);
    painter.setPen(look(DS::dropSubtitle));
    painter.setFont(subtitle);
    double lineTop = top + titleHeight + kLiquid.subtitleGap;
    for (const QString& line : subtitleLines) {
        painter.drawText(QRectF(text.left(), lineTop, text.width(), subtitleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        lineTop += subtitleMetrics.height();
    }
    if (content->undo) {
        painter.setPen(accent);
        painter.setFont(undo);
        painter.drawText(undoRect, Qt::AlignCenter | Qt::TextSingleLine, m_undo->text());
    }
    painter.restore();

    const bool clickable = f.content > 0.5;
    m_undo->setGeometry(
        undoRect.adjusted(-kLiquid.undoReachX, kLiquid.undoInsetY, kLiquid.undoReachX, -kLiquid.undoInsetY)
            .toAlignedRect());
    m_undo->setVisible(bool(content->undo));
    m_undo->setAttribute(Qt::WA_TransparentForMouseEvents, !clickable);
    setClickable(clickable ? row.toAlignedRect() : QRect());
    emit framePainted();
}

void LiquidToastView::prepareOutline()
{
    const std::shared_ptr<LiquidModel> model = m_stage.model();
    if (!model || !m_outline.isNull())
        return;
    m_outline = LiquidDropRaster::render(model->frame(m_clock.now()), model->notch(), devicePixelRatioF());
}

QRegion LiquidToastView::drawnRegion() const
{
    return m_outline.isNull() ? QRegion() : LiquidDropRaster::drawnRegion(m_outline);
}
