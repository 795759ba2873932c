#include "popover/view/PopoverList.h"

#include "design/Look.h"
#include "design/motion/FrameTicker.h"
#include "design/motion/Shapes.h"
#include "motion/Motion.h"
#include "popover/MenuContent.h"
#include "popover/view/LinkRowDelegate.h"
#include "popover/view/PopoverListModel.h"

#include <QPainter>
#include <QScrollBar>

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

    m_ticker = new FrameTicker(this, viewport(), [this] { return m_highlight.moving() || m_delegate->animating(); });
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
    connect(&m_content, &MenuContent::currentChanged, this, &PopoverList::currentChanged);
    contentChanged();
    currentChanged(false);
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

void PopoverList::contentChanged()
{
    setFixedHeight(std::min(kMaxHeight, contentHeight()));
    m_ticker->kick();
}

void PopoverList::currentChanged(bool followed)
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
    if (m_delegate->animating() && !m_ticker->ticking())
        m_ticker->kick();
}
