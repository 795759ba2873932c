/*
 * Builds the popover's search row: an icon and a frameless line edit on a painted rounded card
 * with a border. Key presses reaching the line edit pass through eventFilter to an optional
 * handler first. The user's edits and Return are re-emitted as textEdited and submitted.
 */
#include "popover/view/PopoverSearch.h"

#include "design/Duo.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/Shapes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

PopoverSearch::PopoverSearch(QWidget* parent) : QWidget(parent), m_editor(new QLineEdit(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DS::Space::inset, 0, DS::Space::inset, 0);
    layout->setSpacing(DS::Space::controlGap);
    layout->addWidget(new Duo(QStringLiteral("magnifying-glass-duotone"), 16, DS::muted, this));
    m_editor->setFont(Fonts::rounded(DS::Type::body, QFont::Normal));
    m_editor->setFrame(false);
    m_editor->setPlaceholderText(QStringLiteral("Find a link…"));
    m_editor->setAccessibleName(QStringLiteral("Find a link"));
    // Only the background is ours: the text and placeholder colours follow the design's palette.
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_editor->setPalette(palette);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->installEventFilter(this);
    layout->addWidget(m_editor, 1);
    // Focusing this widget focuses the line edit.
    setFocusProxy(m_editor);
    // QLineEdit emits textEdited for the user's typing but not for setText, so text set from code
    // is not announced again.
    connect(m_editor, &QLineEdit::textEdited, this, &PopoverSearch::textEdited);
    connect(m_editor, &QLineEdit::returnPressed, this, &PopoverSearch::submitted);
}

QSize PopoverSearch::sizeHint() const
{
    // The size policy fixes only the height; the width of 200 is a hint that the expanding policy
    // can exceed.
    return {200, DS::Style::popover.searchHeight};
}

void PopoverSearch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF bounds = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(look(DS::card));
    painter.drawPath(Shapes::rounded(bounds, DS::Radius::flyout));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look(DS::line), 1));
    // The border is a 1-point stroke on a rectangle inset by half a point, so it lies wholly
    // inside the card, with the radius reduced to match.
    painter.drawPath(Shapes::rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::flyout - 0.5));
}

bool PopoverSearch::eventFilter(QObject* watched, QEvent* event)
{
    // A handler that returns true consumes the key, and the line edit never sees it; without a
    // handler every key goes through to the field.
    if (watched == m_editor && event->type() == QEvent::KeyPress && m_keys && m_keys(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
