/*
 * Gathers every text a page shows in two ways. The page is painted onto a TextDevice, whose engine
 * keeps only the text items it is handed. Then the text properties of the page, each descendant
 * widget and their actions are read. galleryTexts joins both lists and drops empty strings and
 * duplicates. The device takes its metrics from plainScreenMetric at the page's size, so fonts and
 * layout resolve as on a plain screen.
 */
#include "GalleryTexts.h"

#include "support/PlainScreenMetrics.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// A paint engine that draws nothing and keeps the text of every text item it is handed, so what a custom widget
// paints with QPainter is read as it reaches the screen.
class TextEngine final : public QPaintEngine
{
public:
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QStringList texts;

    // Begin and end always succeed and state changes are ignored, since nothing is drawn and only
    // text items are kept.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Texts are appended in paint order; repeats stay here and are removed by galleryTexts.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    // Claiming every feature keeps QPainter from emulating any; the shapes themselves are of no interest.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    Type type() const override { return QPaintEngine::User; }
};

class TextDevice final : public QPaintDevice
{
public:
    explicit TextDevice(QSize size) : m_size(size) {}

    QStringList texts() const { return m_engine.texts; }
    // The engine is mutable because paintEngine is const yet must hand out an engine the painter
    // writes into. One engine serves every paint on this device, so texts accumulate across
    // paints.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override { return plainScreenMetric(metric, m_size); }

private:
    QSize m_size;
    mutable TextEngine m_engine;
};

// Recurses into each action's submenu, so nested menus give their title and each item's text and
// tips at every level; unset texts come out empty and are filtered later.
void actionTexts(const QList<QAction*>& actions, QStringList& out)
{
    for (const QAction* action : actions) {
        out << action->text() << action->toolTip() << action->statusTip() << action->whatsThis();
        if (action->menu()) {
            out << action->menu()->title();
            actionTexts(action->menu()->actions(), out);
        }
    }
}

// The properties every widget has come first, then those of its class. A combo box gives every
// item, not only the current one.
void widgetTexts(const QWidget& widget, QStringList& out)
{
    out << widget.toolTip() << widget.accessibleName() << widget.accessibleDescription() << widget.windowTitle()
        << widget.statusTip() << widget.whatsThis();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        out << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        out << button->text();
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        out << line->text() << line->placeholderText();
    if (const auto* edit = qobject_cast<const QTextEdit*>(&widget))
        out << edit->toPlainText() << edit->placeholderText();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget))
        out << edit->toPlainText() << edit->placeholderText();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    }
    if (const auto* menu = qobject_cast<const QMenu*>(&widget))
        out << menu->title();
    actionTexts(widget.actions(), out);
}

} // namespace

QStringList galleryTexts(QWidget& page)
{
    // expandedTo keeps the device at least one pixel each way, e.g. a 0x40 page is painted on a
    // 1x40 device.
    TextDevice device(page.size().expandedTo(QSize(1, 1)));
    page.render(&device);
    QStringList out = device.texts();
    widgetTexts(page, out);
    // findChildren searches recursively, so grandchildren and hidden widgets are read as well.
    for (const QWidget* child : page.findChildren<QWidget*>())
        widgetTexts(*child, out);
    // Unset properties give empty strings. removeDuplicates keeps the first occurrence, so painted
    // texts stay ahead of property texts.
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}
