#include "design/controls/ExpandableTitle.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/controls/PlainButton.h"
#include "design/motion/FrameTicker.h"
#include "motion/Motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

QFont titleFont()
{
    return Fonts::rounded(18, QFont::ExtraBold);
}

// One pixel of extra room between lines.
constexpr double kLeading = 1;

// The lines of `text` at `width`, as the layout breaks them.
QList<std::pair<int, int>> breakLines(const QString& text, double width)
{
    QList<std::pair<int, int>> lines;
    QTextLayout layout(text, titleFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

} // namespace

ExpandableTitle::ExpandableTitle(const QString& text, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_text(text), m_reveal(kit.clock, 1),
      // Each frame of the reveal changes the height the layout must give: asked here, once per frame.
      m_ticker(new FrameTicker(this, this,
                               [this] {
                                   updateGeometry();
                                   place();
                                   return m_reveal.moving();
                               })),
      m_button(new PlainButton(QStringLiteral("View more"), {.icon = {}}, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        m_fromHeight = revealedHeight(width());
        setExpanded(!m_expanded);
        m_reveal.set(0);
        m_reveal.animate(1, Motion::easeOut(0.2));
        m_ticker->kick();
    });
    place();
}

void ExpandableTitle::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    place();
    update();
}

void ExpandableTitle::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_button->setText(expanded ? QStringLiteral("View less") : QStringLiteral("View more"));
    m_button->adjustSize();
    relayout();
}

void ExpandableTitle::relayout()
{
    updateGeometry();
    place();
    update();
}

double ExpandableTitle::lineHeight() const
{
    return QFontMetricsF(titleFont()).height() + kLeading;
}

int ExpandableTitle::lineCount(double width) const
{
    return m_text.isEmpty() ? 0 : int(breakLines(m_text, width).size());
}

double ExpandableTitle::fullHeight(double width) const
{
    return lineCount(width) * lineHeight();
}

double ExpandableTitle::shownHeight(double width) const
{
    const int lines = lineCount(width);
    return (m_expanded ? lines : std::min(lines, kLines)) * lineHeight();
}

double ExpandableTitle::revealedHeight(double width) const
{
    const double shown = shownHeight(width);
    if (!m_reveal.moving())
        return shown;
    const double t = m_reveal.value();
    return m_fromHeight + (shown - m_fromHeight) * t;
}

bool ExpandableTitle::offersMore() const
{
    return m_expanded || isCut(fullHeight(width()), shownHeight(width()));
}

int ExpandableTitle::heightForWidth(int width) const
{
    double h = revealedHeight(width);
    if (m_expanded || isCut(fullHeight(width), shownHeight(width)))
        h += kButtonGap + m_button->sizeHint().height();
    return int(std::ceil(h));
}

QSize ExpandableTitle::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QSize ExpandableTitle::minimumSizeHint() const
{
    return {80, heightForWidth(80)};
}

void ExpandableTitle::place()
{
    const bool offered = offersMore();
    m_button->setVisible(offered);
    if (offered) {
        m_button->adjustSize();
        m_button->move(0, int(std::ceil(revealedHeight(width()) + kButtonGap)));
    }
}

void ExpandableTitle::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

void ExpandableTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look look(this);
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(look(DS::ink));
    painter.setClipRect(QRectF(0, 0, width(), revealedHeight(width())));
    const QList<std::pair<int, int>> lines = breakLines(m_text, width());
    const int shown = m_expanded ? int(lines.size()) : std::min(int(lines.size()), kLines);
    for (int i = 0; i < shown; ++i) {
        QString line = m_text.mid(lines[i].first, lines[i].second);
        if (i == shown - 1 && shown < lines.size())
            line = metrics.elidedText(m_text.mid(lines[i].first).simplified(), Qt::ElideRight, width());
        painter.drawText(QPointF(0, i * lineHeight() + metrics.ascent()), line.trimmed());
    }
}
