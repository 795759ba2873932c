/*
 * Provides the shared pieces of the feedback forms: FeedbackStyle has font, label, caption,
 * scrolling-column, side-title and numbered-step helpers. These are followed by the custom-painted
 * controls and the footer. Each painted control computes its sizeHint from the same font and
 * spacing it paints with, so the size it asks for fits its text. Fields and the editor draw their
 * white rounded box first, then leave the text to Qt on a transparent palette. The footer keeps
 * the last State it was given, and derives from it the label, fading, enablement and the Cancel
 * wording.
 */
#include "feedback/view/FeedbackControls.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Dip.h"
#include "design/effects/Shapes.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace FeedbackStyle {

QFont ui(qreal size, QFont::Weight weight)
{
    return Fonts::rounded(size, weight);
}

QFont mono(qreal size, QFont::Weight weight)
{
    return Fonts::mono(size, weight);
}

// Subtracts a rounded path inset by 1 point, with its radius reduced by 1, from the outer one, and
// fills the difference. This gives a 1-point ring that follows the corners.
void border(QPainter& painter, const QRectF& bounds, double radius, const QColor& color)
{
    painter.fillPath(Shapes::rounded(bounds, radius) - Shapes::rounded(bounds.adjusted(1, 1, -1, -1), radius - 1),
                     color);
}

// Plain text, so the text is never read as markup. The colour is set through the WindowText role
// of the label's own palette.
QLabel* label(const QString& text, const QFont& font, const QColor& color, bool wrap, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setWordWrap(wrap);
    return label;
}

void addCaption(QVBoxLayout* column, const QString& text, const QString& note)
{
    // Fixed texts of the form only, so markup is safe here.
    QString html = QStringLiteral("<span style=\"color:%1; font-weight:600\">%2</span>")
                       .arg(OB::color(OB::ink).name(), text.toHtmlEscaped());
    if (!note.isEmpty())
        html += QStringLiteral("<span style=\"color:%1\"> · %2</span>")
                    .arg(OB::color(OB::mute).name(), note.toHtmlEscaped());
    // Made without a parent; addWidget() gives it the column's widget as parent.
    auto* caption = new QLabel(html);
    caption->setTextFormat(Qt::RichText);
    caption->setFont(ui(DS::Type::callout));
    // Screen readers get the caption and note as plain text joined with " · ", not the HTML.
    caption->setAccessibleName(note.isEmpty() ? text : text + QStringLiteral(" · ") + note);
    column->addSpacing(DS::Space::titleGap);
    column->addWidget(caption);
    column->addSpacing(DS::Space::itemGap);
}

// The form's own layout holds only the scroll area, with stretch 1. The scroll area holds a body
// whose column is returned for the fields, and the outer layout is returned for anything that must
// stay outside the scrolling, such as a footer. The body resizes to the viewport width, and the
// sideways scroll bar is off, so content wraps rather than scrolling sideways. No part fills its
// background, so the form's own painting shows through.
FormColumns formColumns(QWidget* form)
{
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QWidget;
    auto* fields = new QVBoxLayout(body);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);
    auto* scroll = new QScrollArea(form);
    scroll->setAccessibleName(QStringLiteral("Feedback"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    return {fields, outer};
}

QWidget* sideTitle(const QString& caption, const QString& sentence, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DS::Space::controlGap);
    // The caption is set in demi-bold monospace, upper-cased and spaced 0.6 points apart.
    QFont captionFont = mono(DS::Type::footnote, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    auto* top = label(caption.toUpper(), captionFont, OB::color(OB::sideCaption), false, box);
    top->setObjectName(QStringLiteral("sideCaption"));
    auto* text = label(sentence, ui(DS::Type::body), OB::color(OB::sideText), true, box);
    text->setObjectName(QStringLiteral("sideSentence"));
    column->addWidget(top);
    column->addWidget(text);
    return box;
}

namespace {

// The step's number on its badge.
class StepBadge final : public QWidget
{
public:
    StepBadge(int number, QWidget* parent) : QWidget(parent), m_number(number)
    {
        setFixedSize(DS::Style::feedback.stepBadge, DS::Style::feedback.stepBadge);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Shapes::rounded(rect(), DS::Radius::chip), OB::color(OB::lime.withOpacity(0.16f)));
        painter.setFont(ui(DS::Type::caption, QFont::Bold));
        painter.setPen(OB::color(OB::lime));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

} // namespace

// Badge and text are both aligned to the top, so when the text wraps to several lines the badge
// stays beside its first line.
QWidget* step(int number, const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DS::Space::inset);
    row->addWidget(new StepBadge(number, box), 0, Qt::AlignTop);
    row->addWidget(label(text, ui(DS::Type::callout), OB::color(OB::sideText), true, box), 1, Qt::AlignTop);
    return box;
}

} // namespace FeedbackStyle

using namespace FeedbackStyle;

namespace {

constexpr const auto& kFeedbackControls = DS::Style::feedback;

} // namespace

// Tab focus only, so clicking does not take focus from the field being typed in. The transform
// from m_dip is applied in paintEvent.
PrimaryButton::PrimaryButton(const QString& title, const ControlKit& kit, QWidget* parent)
    : QAbstractButton(parent), m_dip(new Dip(this, kit.motion, kit.clock))
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PrimaryButton::setFaded(bool faded)
{
    // Repaints only on a real change.
    if (m_faded == faded)
        return;
    m_faded = faded;
    update();
}

QSize PrimaryButton::sizeHint() const
{
    const double text = QFontMetricsF(ui(DS::Type::headline, QFont::DemiBold)).horizontalAdvance(this->text());
    // Text width plus padding on both sides, rounded up. For example, 81.3 points of text with 20
    // of padding gives 122. The height is fixed.
    return {int(std::ceil(text + 2 * kFeedbackControls.primaryPadding)), int(kFeedbackControls.primaryHeight)};
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fading is drawn as lower opacity, independent of whether the button is enabled.
    painter.setOpacity(m_faded ? kFeedbackControls.primaryFaded : 1);
    // Combined with the painter's current transform, not replacing it.
    painter.setTransform(m_dip->transform(rect()), true);
    painter.fillPath(Shapes::rounded(rect(), kFeedbackControls.primaryRadius), OB::color(OB::lime));
    painter.setFont(ui(DS::Type::headline, QFont::DemiBold));
    painter.setPen(OB::color(OB::ink));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

SmallButton::SmallButton(const QString& icon, const QString& title, bool dark, const ControlKit& kit, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_dark(dark), m_dip(new Dip(this, kit.motion, kit.clock))
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SmallButton::sizeHint() const
{
    const double text = QFontMetricsF(ui(DS::Type::callout, QFont::DemiBold)).horizontalAdvance(this->text());
    // Mirrors the paint layout: padding, icon, gap, text, padding.
    return {int(std::ceil(kFeedbackControls.smallPadding + kFeedbackControls.smallIcon +
                          kFeedbackControls.smallIconGap + text + kFeedbackControls.smallPadding)),
            kFeedbackControls.smallHeight};
}

void SmallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(m_dip->transform(rect()), true);
    const QRectF bounds = rect();
    const QPainterPath shape = Shapes::rounded(bounds, DS::Radius::control);
    painter.fillPath(shape, m_dark ? OB::color(OB::ink) : OB::color(OB::white));
    // The light variant needs the 1-point line to stand out from a white ground; the dark one does
    // not.
    if (!m_dark)
        FeedbackStyle::border(painter, bounds, DS::Radius::control, OB::color(OB::line));
    const QColor ink = m_dark ? OB::color(OB::white) : OB::color(OB::ink);
    constexpr double kIcon = kFeedbackControls.smallIcon;
    DuoIcon::shared().paint(
        painter, QRectF(kFeedbackControls.smallPadding, (bounds.height() - kIcon) / 2, kIcon, kIcon), m_icon, ink);
    painter.setFont(ui(DS::Type::callout, QFont::DemiBold));
    painter.setPen(ink);
    // The text starts where the icon and its gap end, and is centred vertically.
    painter.drawText(bounds.adjusted(kFeedbackControls.smallPadding + kIcon + kFeedbackControls.smallIconGap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

FilledBox::FilledBox(const QColor& fill, double radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius)
{}

void FilledBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Shapes::rounded(rect(), m_radius), m_fill);
}

TextButton::TextButton(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), m_color(color)
{
    setText(text);
    setFont(font);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Text advance and line height, rounded up, plus fixed room on each axis.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + kFeedbackControls.textButtonRoomX,
            int(std::ceil(metrics.height())) + kFeedbackControls.textButtonRoomY};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

Segment::Segment(const QString& icon, const QString& title, FeedbackKind kind, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_kind(kind)
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    // Expanding horizontally, so the two segments share the width of the kind switch equally.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Segment::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize Segment::sizeHint() const
{
    const double text = QFontMetricsF(ui(DS::Type::body, QFont::DemiBold)).horizontalAdvance(this->text());
    return {int(std::ceil(kFeedbackControls.segmentIcon + kFeedbackControls.segmentIconGap + text +
                          kFeedbackControls.segmentRoom)),
            kFeedbackControls.segmentHeight};
}

void Segment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // The shadow shape is half a point narrower on each side and starts 1 point lower. The white
    // card is 1 point shorter at the bottom, so only a 1-point strip of shadow shows below it.
    if (m_selected) {
        // The soft shadow: black at 0.1, one point down.
        painter.fillPath(Shapes::rounded(bounds.adjusted(0.5, 1, -0.5, 0), DS::Radius::barButton),
                         OB::color(OB::black.withOpacity(0.1f)));
        painter.fillPath(Shapes::rounded(bounds.adjusted(0, 0, 0, -1), DS::Radius::barButton), OB::color(OB::white));
    }
    const QColor ink = m_selected ? OB::color(OB::ink) : OB::color(OB::body);
    const QFont font = ui(DS::Type::body, QFont::DemiBold);
    constexpr double kIcon = kFeedbackControls.segmentIcon;
    constexpr double kTextLeft = kIcon + kFeedbackControls.segmentIconGap;
    const double width = kTextLeft + QFontMetricsF(font).horizontalAdvance(text());
    // Centres the icon and text together as one group. For example, in a 200-point segment with a
    // 90-point group, x is 55 and the text begins at 55 + kTextLeft.
    const double x = (bounds.width() - width) / 2;
    DuoIcon::shared().paint(painter, QRectF(x, (bounds.height() - kIcon) / 2, kIcon, kIcon), m_icon, ink);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x + kTextLeft, 0, bounds.width() - x - kTextLeft, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

namespace {

// Ink text on a transparent ground, the placeholder in grey: the box is drawn by the field's owner.
void inkPalette(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, OB::color(OB::ink));
    palette.setColor(QPalette::PlaceholderText, OB::color(OB::mute.withOpacity(0.8f)));
    palette.setColor(QPalette::Highlight, OB::color(OB::lime.withOpacity(0.6f)));
    palette.setColor(QPalette::HighlightedText, OB::color(OB::ink));
    widget->setPalette(palette);
}

void paintBox(QWidget* widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = widget->rect();
    const QPainterPath shape = Shapes::rounded(bounds, DS::Radius::menu);
    painter.fillPath(shape, OB::color(OB::white));
    FeedbackStyle::border(painter, bounds, DS::Radius::menu, OB::color(OB::line));
}

} // namespace

FeedbackField::FeedbackField(const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setFrame(false);
    setFont(ui(DS::Type::emphasis));
    setTextMargins(kFeedbackControls.fieldMargin, 0, kFeedbackControls.fieldMargin, 0);
    setFixedHeight(kFeedbackControls.fieldHeight);
    // Only a macOS focus ring; the field's own box is drawn in paintEvent.
    setAttribute(Qt::WA_MacShowFocusRect, false);
    inkPalette(this);
}

void FeedbackField::paintEvent(QPaintEvent* event)
{
    // The box is painted first, then QLineEdit paints the text and cursor on top. In the other
    // order the box would cover the text.
    paintBox(this);
    QLineEdit::paintEvent(event);
}

// The visible box belongs to this wrapper. The inner QPlainTextEdit is transparent and sits inside
// the layout's margins.
FeedbackEditor::FeedbackEditor(const QString& placeholder, int height, QWidget* parent)
    : QWidget(parent), m_edit(new QPlainTextEdit(this))
{
    setFixedHeight(height);
    auto* layout = new QVBoxLayout(this);
    // With the document's own margin of 4 this puts the text 7 points in and 8 down.
    layout->setContentsMargins(DS::Space::nudge, DS::Space::labelGap, DS::Space::nudge, DS::Space::labelGap);
    layout->addWidget(m_edit);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setFont(ui(DS::Type::emphasis));
    m_edit->setPlaceholderText(placeholder);
    // Tab moves to the next control instead of inserting a tab character.
    m_edit->setTabChangesFocus(true);
    // Lines wrap at the editor's width, so a sideways scroll bar would only take room.
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->viewport()->setAutoFillBackground(false);
    inkPalette(m_edit);
    inkPalette(m_edit->viewport());
}

void FeedbackEditor::setText(const QString& text)
{
    // Equal text is left alone. This keeps the cursor where the user has it and avoids a
    // textChanged signal, which BugForm would answer with another changed().
    if (m_edit->toPlainText() == text)
        return;
    m_edit->setPlainText(text);
    // After a real replacement, the cursor goes to the end of the new text.
    m_edit->moveCursor(QTextCursor::End);
}

void FeedbackEditor::paintEvent(QPaintEvent*)
{
    paintBox(this);
}

FeedbackFooter::FeedbackFooter(const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_error(label({}, ui(DS::Type::callout), OB::color(OB::error), true, this)),
      m_send(new PrimaryButton({}, kit, this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), ui(DS::Type::body, QFont::DemiBold), OB::color(OB::mute), this))
{
    m_error->setObjectName(QStringLiteral("footerError"));
    m_send->setObjectName(QStringLiteral("send"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DS::Space::controlGap);
    column->addWidget(m_error);
    auto* row = new QHBoxLayout;
    row->setSpacing(DS::Space::padding);
    row->addWidget(m_send);
    row->addWidget(m_cancel);
    row->addStretch();
    column->addLayout(row);
    // clickable() is checked again at click time, as a second guard alongside setEnabled().
    connect(m_send, &QAbstractButton::clicked, this, [this] {
        if (clickable())
            emit sendRequested();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, &FeedbackFooter::cancelRequested);
    // Sets the button, error and cancel texts and visibility before the owner's first real state.
    setState({});
}

bool FeedbackFooter::clickable() const
{
    return m_state.enabled && !m_state.sending;
}

void FeedbackFooter::setState(const State& state)
{
    m_state = state;
    m_error->setText(state.error);
    m_error->setVisible(!state.error.isEmpty());
    m_send->setText(state.sending ? QStringLiteral("Sending…") : state.title);
    // Fading follows only enabled, while enablement also depends on sending. So while sending, the
    // button is disabled but drawn at full strength with "Sending…".
    m_send->setFaded(!state.enabled);
    m_send->setEnabled(clickable());
    // Both buttons size themselves to their text, so a changed label needs a new geometry.
    m_send->updateGeometry();
    m_cancel->setText(state.review ? QStringLiteral("Not now") : QStringLiteral("Cancel"));
    m_cancel->updateGeometry();
}
