#include "design/FirstPaint.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

void FirstPaint::prepare(QWidget& window)
{
    QBackingStore* store = window.isWindow() ? window.backingStore() : nullptr;
    const QSize size = window.size();
    if (!store || size.isEmpty() || store->size() == size)
        return;
    store->resize(size);
    const QRect all(QPoint(0, 0), size);
    store->beginPaint(all);
    {
        QPainter painter(store->paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(all, Qt::transparent);
    }
    store->endPaint();
    // A store of the window's size with nothing marked for repainting would only be shown as it is: the window's
    // first expose must still paint every pixel.
    window.update();
}
