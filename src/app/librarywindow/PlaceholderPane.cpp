#include "app/librarywindow/PlaceholderPane.h"

#include "design/Look.h"

#include <QPainter>

PlaceholderPane::PlaceholderPane(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    setObjectName(name);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PlaceholderPane::paintEvent(QPaintEvent*)
{
    const Look look(this);
    QPainter painter(this);
    painter.setPen(look(DS::faint));
    const QRect area = rect().adjusted(12, 0, -12, 0);
    // Names may carry a link's title: elided, never wrapped or taken as markup.
    painter.drawText(area, Qt::AlignCenter, fontMetrics().elidedText(m_name, Qt::ElideRight, area.width()));
}
