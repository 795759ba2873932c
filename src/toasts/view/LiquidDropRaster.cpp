#include "toasts/view/LiquidDropRaster.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Three box blurs in a row come within a few percent of a Gaussian of standard deviation sigma; the widths
// follow the usual split so that their variances add up to sigma².
std::array<int, 3> boxRadii(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One running-sum box blur of `radius` over the rectangle `area` of an 8-bit image, along rows or along
// columns; pixels outside the rectangle read as empty. Columns are summed a whole row at a time, so both
// directions walk memory in order.
void boxPass(const uchar* src, uchar* dst, int stride, const QRect& area, int radius, Qt::Orientation along)
{
    const int window = 2 * radius + 1;
    const auto at = [stride](auto* base, int x, int y) { return base + qsizetype(y) * stride + x; };
    if (along == Qt::Horizontal) {
        const int length = area.width();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const uchar* in = at(src, area.left(), y);
            uchar* out = at(dst, area.left(), y);
            int sum = 0;
            for (int i = 0; i < std::min(radius, length); ++i)
                sum += in[i];
            for (int i = 0; i < length; ++i) {
                if (i + radius < length)
                    sum += in[i + radius];
                if (i - radius - 1 >= 0)
                    sum -= in[i - radius - 1];
                out[i] = uchar((sum + window / 2) / window);
            }
        }
        return;
    }
    const int width = area.width();
    const int length = area.height();
    std::vector<int> sums(size_t(width), 0);
    const auto add = [&](int row, int sign) {
        const uchar* in = at(src, area.left(), area.top() + row);
        for (int x = 0; x < width; ++x)
            sums[size_t(x)] += sign * in[x];
    };
    for (int i = 0; i < std::min(radius, length); ++i)
        add(i, 1);
    for (int i = 0; i < length; ++i) {
        if (i + radius < length)
            add(i + radius, 1);
        if (i - radius - 1 >= 0)
            add(i - radius - 1, -1);
        uchar* out = at(dst, area.left(), area.top() + i);
        for (int x = 0; x < width; ++x)
            out[x] = uchar((sums[size_t(x)] + window / 2) / window);
    }
}

void roundedRect(QPainterPath& path, const QRectF& rect, double radius)
{
    path.addRoundedRect(rect, radius, radius);
}

} // namespace

QImage LiquidDropRaster::render(const LiquidModel::Frame& frame, const NotchMetrics& notch, qreal pixelRatio)
{
    const double h = notch.height;
    const double widthPt = LiquidModel::kPanelWidth;
    const double heightPt = h + 14 + LiquidModel::kPillHeight + 40;
    const int width = int(std::ceil(widthPt * pixelRatio));
    const int height = int(std::ceil(heightPt * pixelRatio));
    const double sigma = kBlurRadius * pixelRatio;
    // Room around the image so that shapes running past its edges (the housing starts above the screen)
    // blur as they would on an open canvas.
    const int pad = int(std::ceil(3 * sigma));

    QImage coverage(width + 2 * pad, height + 2 * pad, QImage::Format_Alpha8);
    coverage.fill(0);
    QRect area;
    {
        QPainterPath shapes;
        shapes.setFillRule(Qt::WindingFill);
        const double cx = widthPt / 2;
        if (notch.width > 0)
            roundedRect(shapes, QRectF(cx - notch.width / 2, -20, notch.width, h + 20), 14);
        if (frame.neck > 0.5) {
            const double top = std::max(h - 14, 0.0);
            roundedRect(shapes, QRectF(cx - frame.neck / 2, top, frame.neck, std::max(frame.drop.top() - h + 30, 0.0)),
                        frame.neck / 2);
        }
        const QRectF drop(cx - frame.drop.width() / 2, frame.drop.top(), frame.drop.width(), frame.drop.height());
        roundedRect(shapes, drop, std::min(drop.width(), drop.height()) / 2);

        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(pad, pad);
        painter.scale(pixelRatio, pixelRatio);
        painter.fillPath(shapes, Qt::black);
        // Only the shapes and the blur's reach around them can end up covered; the rest stays empty.
        area = painter.transform().mapRect(shapes.boundingRect()).toAlignedRect().adjusted(-pad, -pad, pad, pad);
        area &= coverage.rect();
    }

    // Blur the coverage in place, ping-ponging with a scratch buffer.
    const int stride = int(coverage.bytesPerLine());
    uchar* a = coverage.bits();
    std::vector<uchar> scratch(size_t(stride) * size_t(coverage.height()));
    uchar* b = scratch.data();
    for (const int radius : boxRadii(sigma)) {
        boxPass(a, b, stride, area, radius, Qt::Horizontal);
        boxPass(b, a, stride, area, radius, Qt::Vertical);
    }

    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const QRect covered = area.translated(-pad, -pad) & out.rect();
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const uchar* in = a + qsizetype(y + pad) * stride + pad;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = covered.left(); x <= covered.right(); ++x)
            line[x] = in[x] >= 128 ? 0xFF000000u : 0u;
    }
    out.setDevicePixelRatio(pixelRatio);
    return out;
}

QRegion LiquidDropRaster::drawnRegion(const QImage& rendered)
{
    const QImage outline = rendered.format() == QImage::Format_ARGB32_Premultiplied
                               ? rendered
                               : rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // One rectangle per run of drawn pixels on a row, in rows from top to bottom and runs from left to right:
    // the banded order QRegion keeps, so the rectangles are taken as they are.
    QList<QRect> runs;
    for (int y = 0; y < outline.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(outline.constScanLine(y));
        for (int x = 0; x < outline.width();) {
            if (!qAlpha(line[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < outline.width() && qAlpha(line[x]))
                ++x;
            runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    const qreal ratio = outline.devicePixelRatio();
    if (ratio == 1)
        return region;
    // Points covering every drawn pixel: a partly drawn point counts as drawn.
    QRegion points;
    for (const QRect& run : region) {
        const QRectF scaled(run.x() / ratio, run.y() / ratio, run.width() / ratio, run.height() / ratio);
        points += scaled.toAlignedRect();
    }
    return points;
}
