#pragma once

#include "support/PlainScreenMetrics.h"

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

// What a widget paints, part by part: each text, image, path and shape it draws, as the box it covers. Recorded by
// painting the real widget (and its children) onto a device that keeps the boxes instead of pixels, so a test can tell
// which drawn parts cross each other however the widget lays out.
struct PaintedPart
{
    QRectF box;
    QString text; // the drawn text; empty for a shape or an image
};

class PaintedParts final : public QPaintDevice
{
public:
    explicit PaintedParts(QSize size) : m_size(size) {}

    // Paints `widget` with its children as it shows now, through a painter that stretches it twice as high: so
    // stretched, a widget draws part by part what it would otherwise copy from a picture it keeps for the screen
    // (a list's rows). Stretching keeps which boxes cross and which hold others; the boxes are as painted.
    static QList<PaintedPart> of(QWidget& widget)
    {
        PaintedParts device(QSize(widget.width(), 2 * widget.height()));
        {
            QPainter painter(&device);
            painter.scale(1, 2);
            widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return device.m_engine.parts;
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override { return plainScreenMetric(metric, m_size); }

private:
    class Engine final : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        QList<PaintedPart> parts;

        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& changed) override
        {
            if (changed.state() & DirtyTransform)
                m_transform = changed.transform();
        }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { keep(r); }
        void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { keep(r); }
        void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { keep(r); }
        void drawPath(const QPainterPath& path) override { keep(path.boundingRect()); }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                keep(rects[i]);
        }
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                keep(QRectF(rects[i]));
        }
        void drawEllipse(const QRectF& r) override { keep(r); }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
        {
            keep(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
        }
        void drawLines(const QLineF* lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                keep(QRectF(lines[i].p1(), lines[i].p2()).normalized());
        }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // Direction marks and spaces draw nothing.
            if (item.width() > 0 && !item.text().trimmed().isEmpty())
                keep(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()), item.text());
        }

    private:
        void keep(const QRectF& box, const QString& text = {}) { parts.append({m_transform.mapRect(box), text}); }
        QTransform m_transform;
    };

    QSize m_size;
    mutable Engine m_engine;
};
