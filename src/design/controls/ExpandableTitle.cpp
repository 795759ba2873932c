/*
 * Draws a title folded to kLines lines, with a button below it that unfolds or folds it. Heights
 * come from line breaks cached by width in m_breaks, holding up to kWidthsKept widths. A click
 * goes through reveal(), which records the height on screen, flips m_expanded and runs m_reveal
 * from 0 to 1, while the ticker updates the geometry and moves the button on each frame. For a
 * long text whose full breaks at the current width are still unknown, the click first lays out
 * every line on the global thread pool. That result is accepted back on the main thread only while
 * m_job still matches, and the title then unfolds.
 */
#include "design/controls/ExpandableTitle.h"

#include "base/ShownText.h"
#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/TextLines.h"
#include "design/controls/PlainButton.h"
#include "design/effects/FrameTicker.h"
#include "motion/Motion.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace {

constexpr const auto& kExpandableTitle = DS::Style::expandableTitle;

QFont titleFont()
{
    return Fonts::rounded(DS::Type::title, QFont::ExtraBold);
}

} // namespace

ExpandableTitle::ExpandableTitle(const QString& text, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_text(text), m_shown(ShownText::oneLine(text)), m_reveal(kit.clock, 1),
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
        // A second click while the lines are still being laid out is ignored.
        if (m_layingOut)
            return;
        if (!m_expanded && m_shown.size() > kLongText && !knowsAll(width()))
            return layOutAside(width());
        reveal(!m_expanded);
    });
    place();
}

void ExpandableTitle::reveal(bool expanded)
{
    // Taken before the state flips, and interpolated if a reveal is already under way, so the new
    // ease starts from the exact height now on screen.
    m_fromHeight = revealedHeight(width());
    setExpanded(expanded);
    // Restarting from 0 makes each click run a full ease, even when one is still in progress.
    m_reveal.set(0);
    m_reveal.animate(1, Motion::easeOut(0.2));
    m_ticker->kick();
}

bool ExpandableTitle::knowsAll(double width) const
{
    return std::any_of(m_breaks.cbegin(), m_breaks.cend(),
                       [&](const auto& at) { return at.first == width && at.second.complete; });
}

void ExpandableTitle::layOutAside(double width)
{
    m_layingOut = true;
    // setText and setExpanded also bump m_job, so a result that arrives after either of them is
    // dropped.
    const quint64 job = ++m_job;
    QThreadPool::globalInstance()->start(
        [title = QPointer<ExpandableTitle>(this), text = m_shown, font = titleFont(), width, job] {
            TextLines::Breaks all = TextLines::breaks(text, font, width, -1);
            // Queued to the application object, so laidOut runs on the main thread.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [title, width, job, all = std::move(all)] {
                if (title && title->m_job == job)
                    title->laidOut(width, all);
            });
        });
}

void ExpandableTitle::laidOut(double width, const TextLines::Breaks& all)
{
    m_layingOut = false;
    // Replaces the entry for this width, or appends a new one after evicting the oldest once three
    // widths are kept.
    auto known = std::find_if(m_breaks.begin(), m_breaks.end(), [&](const auto& at) { return at.first == width; });
    if (known != m_breaks.end()) {
        known->second = all;
    } else {
        if (m_breaks.size() >= kWidthsKept)
            m_breaks.removeFirst();
        m_breaks.append({width, all});
    }
    if (!m_expanded)
        reveal(true);
}

void ExpandableTitle::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_shown = ShownText::oneLine(text);
    m_breaks.clear();
    // Lines being laid out for the text before are of no use now.
    ++m_job;
    // Clears the wait so the button answers clicks again.
    m_layingOut = false;
    setAccessibleName(text);
    updateGeometry();
    place();
    update();
}

void ExpandableTitle::setExpanded(bool expanded)
{
    // Said at once, it overrides a click still waiting for its lines.
    ++m_job;
    m_layingOut = false;
    // The job bump above takes effect even when the state does not change.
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
    return QFontMetricsF(titleFont()).height() + kExpandableTitle.leading;
}

const TextLines::Breaks& ExpandableTitle::breaks(double width, bool all) const
{
    // The layout asks at the card's width and at the column's, and again on each frame of the reveal.
    auto known = std::find_if(m_breaks.begin(), m_breaks.end(), [&](const auto& at) { return at.first == width; });
    if (known == m_breaks.end()) {
        if (m_breaks.size() >= kWidthsKept)
            m_breaks.removeFirst();
        // A folded query lays out with a limit of kLines; cut() counts on such a result holding
        // more than kLines lines whenever the text goes on.
        m_breaks.append({width, TextLines::breaks(m_shown, titleFont(), width, all ? -1 : kLines)});
        return m_breaks.last().second;
    }
    // A cached entry laid out only partly is laid out again in full once every line is asked for.
    if (all && !known->second.complete)
        known->second = TextLines::breaks(m_shown, titleFont(), width, -1);
    return known->second;
}

bool ExpandableTitle::cut(double width) const
{
    return breaks(width, false).lines.size() > kLines;
}

double ExpandableTitle::fullHeight(double width) const
{
    return breaks(width, true).lines.size() * lineHeight();
}

double ExpandableTitle::shownHeight(double width) const
{
    const TextLines::Breaks& known = breaks(width, m_expanded);
    // Folded, with 4 lines known and a line height of 26, this gives min(4, 3) × 26 = 78.
    return (m_expanded ? known.lines.size() : std::min<qsizetype>(known.lines.size(), kLines)) * lineHeight();
}

double ExpandableTitle::revealedHeight(double width) const
{
    const double shown = shownHeight(width);
    if (!m_reveal.moving())
        return shown;
    const double t = m_reveal.value();
    // Easing from 78 to 260, at t = 0.5 this gives 78 + 182 × 0.5 = 169.
    return m_fromHeight + (shown - m_fromHeight) * t;
}

bool ExpandableTitle::offersMore() const
{
    return m_expanded || cut(width());
}

int ExpandableTitle::heightForWidth(int width) const
{
    double h = revealedHeight(width);
    // The button's gap and height count only when the button shows.
    if (m_expanded || cut(width))
        h += kExpandableTitle.buttonGap + m_button->sizeHint().height();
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
        // Sits below the revealed height, so the button travels with the ease on each frame of the
        // ticker.
        m_button->move(0, int(std::ceil(revealedHeight(width()) + kExpandableTitle.buttonGap)));
    }
}

void ExpandableTitle::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

void ExpandableTitle::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look look(this);
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(look(DS::ink));
    // Lines beyond the revealed height are clipped away while the height eases.
    painter.setClipRect(QRectF(0, 0, width(), revealedHeight(width())));
    const QList<std::pair<int, int>>& lines = breaks(width(), m_expanded).lines;
    const int shown = m_expanded ? int(lines.size()) : std::min(int(lines.size()), kLines);
    // Only the lines the paint asks for: an unfolded title may run to thousands.
    const double step = lineHeight();
    const int from = std::max(0, int(event->rect().top() / step));
    const int to = std::min(shown, int(event->rect().bottom() / step) + 1);
    for (int i = from; i < to; ++i) {
        QString line = m_shown.mid(lines[i].first, lines[i].second);
        // The last folded line is handed the text of the next line as well, so TextLines::endLine
        // can end it with an ellipsis.
        if (i == shown - 1 && shown < lines.size())
            line = TextLines::endLine(line, m_shown.mid(lines[i + 1].first, lines[i + 1].second), font, width());
        painter.drawText(QPointF(0, i * step + metrics.ascent()), line.trimmed());
    }
}
