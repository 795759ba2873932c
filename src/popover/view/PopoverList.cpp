#include "popover/view/PopoverList.h"

#include "base/Clock.h"
#include "design/Look.h"
#include "design/motion/FrameTicker.h"
#include "design/motion/Shapes.h"
#include "motion/Motion.h"
#include "popover/MenuContent.h"
#include "popover/view/LinkRowDelegate.h"
#include "popover/view/PopoverListModel.h"

#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <algorithm>

PopoverList::PopoverList(MenuContent& content, const Motion& motion, SiteIconImages* icons, QWidget* parent)
    : QListView(parent), m_content(content), m_motion(motion), m_model(new PopoverListModel(content, this)),
      m_delegate(new LinkRowDelegate(content, motion, icons, this)), m_highlight(content.clock())
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Every row is as tall as the first: the view then lays out nothing it does not show.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(kPaddingSide, kPaddingTop, kPaddingSide, kPaddingBottom);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_ticker = new FrameTicker(
        this, viewport(), [this] { return m_highlight.moving() || m_delegate->animating() || !m_leaving.isEmpty(); });
    const QEasingCurve ease = Motion::easeOut(0.12).easingCurve();
    m_scroll.setEasingCurve(ease);
    m_scroll.setDuration(120);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });

    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() < m_content.count())
            emit linkClicked(m_content.item(index.row()));
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = indexAt(at);
        if (index.isValid() && index.row() < m_content.count())
            emit menuRequested(m_content.item(index.row()), viewport()->mapToGlobal(at));
    });
    connect(&m_content, &MenuContent::listChanged, this, &PopoverList::contentChanged);
    connect(&m_content, &MenuContent::currentChanged, this, &PopoverList::placeHighlight);
    contentChanged();
    placeHighlight(false);
}

PopoverList::~PopoverList() = default;

int PopoverList::contentHeight() const
{
    return m_content.count() * int(LinkRowDelegate::kHeight) + kPaddingTop + kPaddingBottom;
}

int PopoverList::scrollTarget() const
{
    if (m_scroll.state() == QAbstractAnimation::Running)
        return m_scroll.endValue().toInt();
    return verticalScrollBar()->value();
}

void PopoverList::setHeightLimit(int height)
{
    if (height == m_heightLimit)
        return;
    m_heightLimit = height;
    contentChanged();
}

int PopoverList::maxHeight() const
{
    return std::clamp(m_heightLimit, int(LinkRowDelegate::kHeight) + kPaddingTop + kPaddingBottom, kMaxHeight);
}

void PopoverList::contentChanged()
{
    setFixedHeight(std::min(maxHeight(), contentHeight()));
    // Rows that left the list slide out where they were; rows that came on screen move in from above. Only
    // the rows on screen take part, so a keystroke over a large library looks at a few rows and one pass.
    const int height = std::max(0, std::min(maxHeight(), contentHeight()) - kPaddingTop - kPaddingBottom);
    const int scroll = std::clamp(verticalScrollBar()->value(), 0,
                                  std::max(0, m_content.count() * int(LinkRowDelegate::kHeight) - height));
    const QList<std::pair<int, double>> visible = visibleRows(height, scroll);
    if (!m_motion.reduced() && !m_shown.isEmpty()) {
        QSet<QUuid> before;
        for (const auto& [link, top] : std::as_const(m_shown))
            before.insert(link.id);
        QSet<QUuid> still;
        for (int row = 0; row < m_content.count() && still.size() < before.size(); ++row) {
            if (before.contains(m_content.item(row).id))
                still.insert(m_content.item(row).id);
        }
        const QDateTime now = m_content.clock().now();
        for (const auto& [link, top] : std::as_const(m_shown)) {
            if (!still.contains(link.id))
                m_leaving.append({link, m_delegate->row(link), top, now});
        }
        for (const auto& [row, top] : visible) {
            if (!before.contains(m_content.item(row).id))
                m_delegate->enter(m_content.item(row).id);
        }
    }
    // What is on screen from now on, also when no paint comes before the next change.
    m_shown.clear();
    for (const auto& [row, top] : visible)
        m_shown.append({m_content.item(row), top});
    m_ticker->kick();
}

QList<std::pair<int, double>> PopoverList::visibleRows(int height, int scroll) const
{
    QList<std::pair<int, double>> out;
    const int rowHeight = int(LinkRowDelegate::kHeight);
    for (int row = scroll / rowHeight; row < m_content.count() && row * rowHeight < scroll + height; ++row)
        out.append({row, double(row * rowHeight - scroll)});
    return out;
}

void PopoverList::paintLeaving(QPainter& painter)
{
    const QDateTime now = m_content.clock().now();
    const Look look(this);
    const double seconds = Motion::gentle().seconds();
    m_leaving.removeIf([&](const Leaving& row) { return row.start.msecsTo(now) / 1000.0 >= seconds; });
    for (const Leaving& row : std::as_const(m_leaving)) {
        const double out = std::clamp(Motion::gentle().valueAt(row.start.msecsTo(now) / 1000.0), 0.0, 1.0);
        painter.save();
        painter.setOpacity(1 - out);
        const QRectF rect(-60 * out, row.top, viewport()->width(), LinkRowDelegate::kHeight);
        LinkRowDelegate::paintRow(painter, rect, row.link, row.row, look);
        painter.restore();
    }
}

void PopoverList::placeHighlight(bool followed)
{
    const int row = m_content.currentRow();
    if (row < 0) {
        m_highlightPlaced = false;
        viewport()->update();
        return;
    }
    const double top = row * LinkRowDelegate::kHeight;
    if (!m_highlightPlaced || m_motion.reduced())
        m_highlight.set(top);
    else if (top != m_highlight.target())
        m_highlight.animate(top, Motion::snappy());
    m_highlightPlaced = true;
    if (followed)
        follow(row);
    m_ticker->kick();
}

void PopoverList::follow(int row)
{
    // The least scrolling that shows the row; the ease-out runs whatever the motion setting.
    const int top = row * int(LinkRowDelegate::kHeight);
    const int bottom = top + int(LinkRowDelegate::kHeight);
    const int height = viewport()->height();
    const int from = verticalScrollBar()->value();
    int to = from;
    if (top < from)
        to = top;
    else if (bottom > from + height)
        to = bottom - height;
    to = std::clamp(to, 0, verticalScrollBar()->maximum());
    m_scroll.stop();
    if (to == from)
        return;
    m_scroll.setStartValue(from);
    m_scroll.setEndValue(to);
    m_scroll.start();
}

void PopoverList::paintEvent(QPaintEvent* event)
{
    if (m_highlightPlaced && m_content.currentRow() >= 0) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        const QRectF rect(0, m_highlight.value() - verticalScrollBar()->value(), viewport()->width(),
                          LinkRowDelegate::kHeight);
        Shapes::fillRounded(painter, rect, LinkRowDelegate::kRadius, look.soft(), 1);
    }
    m_delegate->beginFrame();
    QListView::paintEvent(event);
    if (!m_leaving.isEmpty()) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        paintLeaving(painter);
    }
    m_shown.clear();
    for (const auto& [row, top] : visibleRows(viewport()->height(), verticalScrollBar()->value()))
        m_shown.append({m_content.item(row), top});
    if ((m_delegate->animating() || !m_leaving.isEmpty()) && !m_ticker->ticking())
        m_ticker->kick();
}
