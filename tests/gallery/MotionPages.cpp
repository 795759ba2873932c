/*
 * Builds three gallery pages that draw the app's motion as still pictures. Each page is a Sheet
 * whose paint lambda lays boxes out on a fixed grid by index. The curves page samples each
 * MotionCurve at 240 steps and plots it with its parameters. The effects page calls each effect's
 * paint or transform helper directly at a few fixed progress values, one row per effect. The
 * sounds page synthesises each sound's WAV bytes, reads the 16-bit samples back past the header
 * and draws a low/high envelope per pixel column, and addMotionPages registers the three factories
 * under their page names.
 */
#include "Gallery.h"
#include "GallerySheet.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/effects/Bob.h"
#include "design/effects/CountdownRing.h"
#include "design/effects/Dip.h"
#include "design/effects/Hover.h"
#include "design/effects/HoverFlyout.h"
#include "design/effects/Lift.h"
#include "design/effects/NewFlash.h"
#include "design/effects/Ripple.h"
#include "design/effects/Shapes.h"
#include "design/effects/Shimmer.h"
#include "motion/Beat.h"
#include "motion/Motion.h"
#include "motion/SoundSynth.h"

#include <QPainterPath>
#include <QtEndian>

namespace {

using namespace Gallery;

// One curve plotted: value against time, the target line at 1, and for a spring the moment it settles.
void plot(QPainter& p, const Look& look, const QRectF& box, const QString& name, const MotionCurve& curve)
{
    // The insets leave 36 points on the left for the 0 and 1 labels, and 26 above and below for
    // the title and the footer line.
    const QRectF area = box.adjusted(36, 26, -10, -26);
    const double seconds = curve.seconds();
    // A spring's plot runs on past its settle time, so that the mark stands inside it.
    const double span = curve.kind() == MotionCurve::Kind::Spring ? seconds * 1.25 : seconds;
    // Values are mapped from −0.1 to 1.25, so a spring's overshoot above the target and a small
    // dip below 0 both stay inside the box.
    const double top = 1.25, bottom = -0.1;
    // Maps a time and a value to a point: t runs from 0 to span across the width, and v runs from
    // bottom to top upward. For example, v = 1 lies at (1 + 0.1) / 1.35 ≈ 81 % of the height above
    // the bottom edge.
    const auto at = [&](double t, double v) {
        return QPointF(area.left() + area.width() * t / span,
                       area.bottom() - area.height() * (v - bottom) / (top - bottom));
    };
    p.setPen(QPen(look(DS::border), 1));
    p.setBrush(look(DS::card));
    p.drawRoundedRect(box, 10, 10);
    caption(p, look, QRectF(box.left() + 12, box.top() + 4, box.width() - 24, 20), name, DS::ink, 12, QFont::Bold);
    p.setPen(QPen(look(DS::line), 1));
    // The solid baseline at 0 and the dashed target at 1 both run across the whole span, so they
    // also cover a spring's extra quarter.
    p.drawLine(at(0, 0), at(span, 0));
    p.setPen(QPen(look(DS::line), 1, Qt::DashLine));
    p.drawLine(at(0, 1), at(span, 1));
    caption(p, look, QRectF(box.left() + 8, at(0, 1).y() - 8, 26, 16), QStringLiteral("1"));
    caption(p, look, QRectF(box.left() + 8, at(0, 0).y() - 8, 26, 16), QStringLiteral("0"));

    // The path starts at t = 0 and adds 240 straight segments. peak keeps the highest sampled
    // value, which the spring footer reports as its overshoot; because it starts at 0, a curve
    // that never rises above 0 reports 0.
    QPainterPath path(at(0, curve.valueAt(0)));
    constexpr int kSteps = 240;
    double peak = 0;
    for (int i = 1; i <= kSteps; ++i) {
        // For example, a spring that settles in 0.4 s has a span of 0.5 s, so each of the 240
        // steps covers about 2.1 ms.
        const double t = span * i / kSteps;
        peak = std::max(peak, curve.valueAt(t));
        path.lineTo(at(t, curve.valueAt(t)));
    }
    p.setPen(QPen(look.accent(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    // The footer defaults to the duration with three decimals. A spring replaces it whole, and a
    // Bézier appends its two control points.
    QString foot = QStringLiteral("%1 s").arg(seconds, 0, 'f', 3);
    if (curve.kind() == MotionCurve::Kind::Spring) {
        // Settled: within 0.1 % of the target from here on.
        p.setPen(QPen(look(DS::danger), 1.5));
        // The vertical mark stands at curve.seconds(), which for a spring is the settle time, and
        // it spans the full plotted value range from bottom to top.
        p.drawLine(at(seconds, bottom), at(seconds, top));
        caption(p, look, QRectF(at(seconds, top).x() + 4, at(seconds, top).y(), 80, 14), QStringLiteral("settled"),
                DS::danger, 10);
        const Spring& spring = curve.springModel();
        foot = QStringLiteral("response %1 s · damping %2 · settles %3 s · peak %4")
                   .arg(spring.response())
                   .arg(spring.damping())
                   .arg(seconds, 0, 'f', 3)
                   .arg(peak, 0, 'f', 3);
    } else if (curve.kind() == MotionCurve::Kind::Bezier) {
        // Control-point coordinates use QString's default number formatting, unlike the fixed
        // three decimals used for times.
        foot += QStringLiteral(" · (%1, %2) (%3, %4)")
                    .arg(curve.control1().x())
                    .arg(curve.control1().y())
                    .arg(curve.control2().x())
                    .arg(curve.control2().y());
    }
    caption(p, look, QRectF(box.left() + 12, box.bottom() - 22, box.width() - 24, 18), foot);
}

// Eight curves: four named Motion presets, two Beat animations built from a curve kind and a
// duration, and two fixed-duration eases, plotted two to a row.
QWidget* curvesPage()
{
    const QList<std::pair<QString, MotionCurve>> curves{
        {QStringLiteral("quick"), Motion::quick()},
        {QStringLiteral("snappy"), Motion::snappy()},
        {QStringLiteral("gentle"), Motion::gentle()},
        {QStringLiteral("place"), Motion::place()},
        {QStringLiteral("beat spring, 0.12 s"), Beat{{}, Beat::Curve::Snappy, 0.12}.animation()},
        {QStringLiteral("beat quick, 0.08 s"), Beat{{}, Beat::Curve::Quick, 0.08}.animation()},
        {QStringLiteral("ease-out 0.18 s (hover, lift reduced)"), Motion::easeOut(0.18)},
        {QStringLiteral("ease-in-out 1.3 s (bob)"), Motion::easeInOut(1.3)},
    };
    constexpr int kColumns = 2, kW = 440, kH = 220;
    // Rows round up: 8 curves in 2 columns give 4 rows, so the sheet is 60 + 4 × 220 points tall
    // plus the bottom margin.
    const int rows = int((curves.size() + kColumns - 1) / kColumns);
    return new Sheet(
        QSize(kMargin * 2 + kColumns * kW, 60 + rows * kH + kMargin), [curves](QPainter& p, const Look& look) {
            title(p, look, QStringLiteral("Motion curves"));
            caption(p, look, QRectF(kMargin + 260, 18, 600, 24),
                    QStringLiteral("value against time; a spring's red line is where it stays within 0.1 %"));
            for (int i = 0; i < curves.size(); ++i) {
                // Curve i goes to column i % 2 and row i / 2. Each box is 16 points smaller than
                // its cell, which leaves a gap between neighbours.
                const QRectF box(kMargin + (i % kColumns) * kW, 60 + (i / kColumns) * kH, kW - 16, kH - 16);
                plot(p, look, box, curves[i].first, curves[i].second);
            }
        });
}

// A card as the effects dress it: a title on the card colour in a rounded shape.
QPainterPath card(const QRectF& box, double radius = 11)
{
    return Shapes::rounded(box, radius);
}

// Fills and outlines the same rounded card shape, then draws the text inset 14 points from the
// left in ink, bold-ish at 13 points.
void cardText(QPainter& p, const Look& look, const QRectF& box, const QString& text)
{
    p.fillPath(card(box), look(DS::card));
    p.setPen(QPen(look(DS::border), 1));
    p.drawPath(card(box));
    caption(p, look, box.adjusted(14, 0, -10, 0), text, DS::ink, 13, QFont::DemiBold);
}

// One row per effect, each 104 points tall, with a 140-point label column and up to four 210-point
// state columns. The sheet height reserves nine rows, one for each effect painted below.
QWidget* effectsPage()
{
    constexpr int kRow = 104, kCol = 210;
    return new Sheet(QSize(kMargin * 2 + 140 + 4 * kCol, 60 + 9 * kRow), [](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("Hover and highlight effects"));
        // row is shared by the label and cell lambdas and is incremented after each effect. Every
        // block must therefore finish its cells before ++row, or its drawings land in the next
        // row.
        int row = 0;
        // Writes the effect's name at the left of the current row and each state's caption below
        // its column's cell.
        const auto label = [&](const QString& name, const QStringList& states) {
            const qreal y = 60 + row * kRow;
            caption(p, look, QRectF(kMargin, y + 24, 130, 20), name, DS::ink, 14, QFont::Bold);
            for (int i = 0; i < states.size(); ++i)
                caption(p, look, QRectF(kMargin + 140 + i * kCol, y + 68, kCol - 20, 18), states[i]);
        };
        // The 170 × 44 box for a column in the current row, placed 14 points below the row's top.
        const auto cell = [&](int column) {
            return QRectF(kMargin + 140 + column * kCol, 60 + row * kRow + 14, 170, 44);
        };

        // Hover: the wash over the content at 0 and at 3.5 %.
        label(QStringLiteral("Hover"), {QStringLiteral("rest"), QStringLiteral("pointer on (3.5 %, r 9)"),
                                        QStringLiteral("accent tint at 10 %")});
        for (int i = 0; i < 2; ++i) {
            cardText(p, look, cell(i), QStringLiteral("Open"));
            // The wash is painted after the card, so it lies over the title text. The third cell
            // swaps the neutral wash for the accent fill at 0.1.
            Hover::paint(p, cell(i), look(DS::hoverWash), i ? 0.035 : 0, 9);
        }
        cardText(p, look, cell(2), QStringLiteral("Open"));
        Hover::paint(p, cell(2), look.accentFill(), 0.1, 9);
        ++row;

        // Lift: raised 2 points with its shadow; under reduced motion only the shadow.
        label(QStringLiteral("Lift"),
              {QStringLiteral("rest"), QStringLiteral("hovered"), QStringLiteral("hovered, reduced motion")});
        for (int i = 0; i < 3; ++i) {
            QPainterPath shape = card(cell(i));
            // Columns 1 and 2 draw the shadow at strength 1, but only column 1 is translated up by
            // kRise. That leaves column 2, the reduced-motion state, with the shadow and no rise.
            Lift::paintShadow(p, shape, i ? 1 : 0);
            // save and restore keep the translation from carrying into the next cell.
            p.save();
            p.translate(0, i == 1 ? -Lift::kRise : 0);
            cardText(p, look, cell(i), QStringLiteral("Pinned link"));
            p.restore();
        }
        ++row;

        // Dip: the label at 1 and at 0.96.
        label(QStringLiteral("Dip"), {QStringLiteral("rest"), QStringLiteral("pressed (0.96)")});
        for (int i = 0; i < 2; ++i) {
            p.save();
            // The transform is combined with the painter's current one rather than replacing it.
            // Column 0 passes 1 and column 1 passes Dip::kPressed.
            p.setTransform(Dip::transform(cell(i), i ? Dip::kPressed : 1), true);
            p.fillPath(card(cell(i), 9), look.accentFill());
            p.setFont(Fonts::rounded(DS::Type::body, QFont::DemiBold));
            p.setPen(look.onAccent());
            p.drawText(cell(i), Qt::AlignCenter, QStringLiteral("Save"));
            p.restore();
        }
        ++row;

        // Bob: an empty state's icon at rest, midway and at the top of its swing.
        label(QStringLiteral("Bob"),
              {QStringLiteral("rest / reduced (−4°)"), QStringLiteral("midway"), QStringLiteral("top (6 up, +4°)")});
        for (int i = 0; i < 3; ++i) {
            const QRectF icon(cell(i).left() + 60, cell(i).top(), 44, 44);
            p.save();
            // The phase is i / 2.0, giving 0, 0.5 and 1 for the rest, midway and top states.
            p.setTransform(Bob::transform(icon, i / 2.0), true);
            DuoIcon::shared().paint(p, icon, QStringLiteral("tray-duotone"), look(DS::muted));
            p.restore();
        }
        ++row;

        // Shimmer: the filing badge with the band off to the side, then crossing it.
        label(QStringLiteral("Shimmer"), {QStringLiteral("phase −1 (rest)"), QStringLiteral("phase −0.3"),
                                          QStringLiteral("phase 0"), QStringLiteral("phase 0.3")});
        const double phases[] = {-1, -0.3, 0, 0.3};
        for (int i = 0; i < 4; ++i) {
            const QRectF badge(cell(i).left(), cell(i).top() + 10, 110, 24);
            // The badge is drawn inside the callback through the painter it receives, q, not the
            // outer p. Shimmer::paint therefore decides where that drawing ends up together with
            // the band for each phase.
            Shimmer::paint(p, badge, phases[i], [&](QPainter& q) {
                q.setRenderHint(QPainter::Antialiasing);
                QPainterPath capsule;
                // A corner radius of 12 on a 24-point-high badge makes its ends fully round.
                capsule.addRoundedRect(badge, 12, 12);
                q.fillPath(capsule, look.soft());
                DuoIcon::shared().paint(q, QRectF(badge.left() + 8, badge.top() + 5.5, 13, 13),
                                        QStringLiteral("sparkle-duotone"), look.accent());
                q.setFont(Fonts::rounded(DS::Type::footnote, QFont::DemiBold));
                q.setPen(look(DS::quiet));
                q.drawText(badge.adjusted(26, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Sorting…"));
            });
        }
        ++row;

        // Ripple: the toast icon's outline flashing in, then swelling and fading.
        label(QStringLiteral("Ripple"),
              {QStringLiteral("rest"), QStringLiteral("flash (1, 0.6)"), QStringLiteral("swelling (1.35, 0.3)"),
               QStringLiteral("nearly gone (1.63, 0.06)")});
        // Each pair holds the two values passed to Ripple::paint, in the order shown in the
        // captions. The rest cell passes 0 as its second value.
        const std::pair<double, double> ripples[] = {{1, 0}, {1, 0.6}, {1.35, 0.3}, {1.63, 0.06}};
        for (int i = 0; i < 4; ++i) {
            const QRectF icon(cell(i).left() + 60, cell(i).top() + 3, 38, 38);
            // Each icon sits on a soft rounded tile, and the ripple is painted last so it lies on
            // top of both.
            p.fillPath(Shapes::rounded(icon, 11), look.soft());
            DuoIcon::shared().paint(p, icon.adjusted(8, 8, -8, -8), QStringLiteral("check-circle-duotone"),
                                    look.accent());
            Ripple::paint(p, icon, look.accent(), ripples[i].first, ripples[i].second);
        }
        ++row;

        // NewFlash: a row lit behind its content, and faded.
        label(QStringLiteral("NewFlash"),
              {QStringLiteral("lit"), QStringLiteral("fading (0.4)"), QStringLiteral("out")});
        const double lit[] = {1, 0.4, 0};
        for (int i = 0; i < 3; ++i) {
            // The flash is painted before the caption so the text stays over it. The levels 1, 0.4
            // and 0 match the captions.
            NewFlash::paint(p, cell(i), look(DS::newFlash), lit[i], 10);
            caption(p, look, cell(i).adjusted(12, 0, 0, 0), QStringLiteral("A link saved just now"), DS::ink, 13);
        }
        ++row;

        // HoverFlyout: the anchor alone, and with its popover open on the trailing side.
        label(QStringLiteral("HoverFlyout"), {QStringLiteral("closed"), QStringLiteral("open")});
        for (int i = 0; i < 2; ++i) {
            const QRectF anchor(cell(i).left(), cell(i).top() + 6, 36, 32);
            p.fillPath(Shapes::rounded(anchor, 9), look(DS::sidebar));
            DuoIcon::shared().paint(p, anchor.adjusted(9, 7, -9, -7), QStringLiteral("push-pin-duotone"),
                                    look(DS::navIcon));
            if (i == 1) {
                // The popover starts 2 points right of the anchor and is centred on it vertically:
                // it is 80 points tall, so its top is 40 above the anchor's centre.
                const QRectF popover(anchor.right() + 2, anchor.center().y() - 40, 200, 80);
                HoverFlyout::paintFrame(p, popover, true, look);
                caption(p, look, popover.adjusted(HoverFlyout::kArrowDepth + 12, 8, -8, -44), QStringLiteral("Pinned"),
                        DS::label, 11, QFont::Bold);
                caption(p, look, popover.adjusted(HoverFlyout::kArrowDepth + 12, 30, -8, -22),
                        QStringLiteral("Design tokens in practice"), DS::ink, 12.5);
                caption(p, look, popover.adjusted(HoverFlyout::kArrowDepth + 12, 52, -8, 0),
                        QStringLiteral("Spring physics, explained"), DS::ink, 12.5);
            }
        }
        ++row;

        // CountdownRing: full, two thirds, one third and empty, actual size and three times.
        label(QStringLiteral("CountdownRing"), {QStringLiteral("full"), QStringLiteral("2/3 left"),
                                                QStringLiteral("1/3 left"), QStringLiteral("empty")});
        // The fraction left for each column, in the same order as the captions.
        const double left[] = {1, 2 / 3.0, 1 / 3.0, 0};
        for (int i = 0; i < 4; ++i) {
            // The actual-size ring sits 1 point in and 16 down from the cell. The font and pen are
            // set before each ring, so they are the painter's state when CountdownRing::paint
            // runs.
            const QRectF frame(cell(i).left() + 1, cell(i).top() + 16, CountdownRing::kFrame, CountdownRing::kFrame);
            p.setFont(Fonts::rounded(DS::Type::callout, QFont::Bold));
            p.setPen(look.accent());
            CountdownRing::paint(p, frame, look.accent(), left[i]);
            p.save();
            // The magnified copy is translated and then scaled by 3. Its frame at (1, 1) therefore
            // lands 3 points in from the translated origin, and restore undoes both steps before
            // the next column.
            p.translate(cell(i).left() + 40, cell(i).top() + 4);
            p.scale(3, 3);
            CountdownRing::paint(p, QRectF(1, 1, CountdownRing::kFrame, CountdownRing::kFrame), look.accent(), left[i]);
            p.restore();
        }
    });
}

// Each sound's samples, read back out of its WAV data, drawn against time.
QWidget* soundsPage()
{
    // Five sounds, each drawn in its own 150-point-high band in list order.
    const QList<std::pair<QString, Sound>> sounds{{QStringLiteral("plip"), Sound::Plip},
                                                  {QStringLiteral("pop"), Sound::Pop},
                                                  {QStringLiteral("reel"), Sound::Reel},
                                                  {QStringLiteral("tap"), Sound::Tap},
                                                  {QStringLiteral("nope"), Sound::Nope}};
    constexpr int kW = 900, kH = 150;
    return new Sheet(QSize(kMargin * 2 + kW, 60 + int(sounds.size()) * kH), [sounds](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("Sounds"));
        caption(p, look, QRectF(kMargin + 130, 18, 700, 24),
                QStringLiteral(
                    "16-bit mono 44,100 Hz; the dashed lines are each volume; the height spans ±0.4 of full scale"));
        for (int i = 0; i < sounds.size(); ++i) {
            // The count assumes the WAV data is the header followed by 16-bit samples: the bytes
            // after kHeaderSize, halved.
            const QByteArray wav = SoundSynth::wav(sounds[i].second);
            const int count = int((wav.size() - SoundSynth::kHeaderSize) / 2);
            const auto sample = [&](int n) {
                // Reads sample n as a little-endian signed 16-bit value and divides by 32768,
                // giving a value in [−1, 1).
                return qFromLittleEndian<qint16>(wav.constData() + SoundSynth::kHeaderSize + 2 * n) / 32768.0;
            };
            const QRectF box(kMargin, 60 + i * kH, kW, kH - 14);
            p.setPen(QPen(look(DS::border), 1));
            p.setBrush(look(DS::card));
            p.drawRoundedRect(box, 10, 10);
            const double volume = SoundSynth::volume(sounds[i].second);
            caption(p, look, QRectF(box.left() + 12, box.top() + 6, 600, 18),
                    QStringLiteral("%1 · %2 samples · %3 ms · volume %4")
                        .arg(sounds[i].first)
                        .arg(count)
                        .arg(count * 1000 / SoundSynth::kSampleRate)
                        .arg(volume),
                    DS::ink, 12, QFont::Bold);
            const QRectF area = box.adjusted(12, 26, -12, -8);
            // The height spans ±0.4 of full scale, so that the loudest sound (0.32) nearly fills it.
            const double mid = area.center().y(), half = area.height() / 2 / 0.4;
            p.setPen(QPen(look(DS::line), 1, Qt::DashLine));
            // The dashed guides sit at ±volume on the same scale as the samples, so a sound that
            // peaks at its volume just touches them.
            p.drawLine(QPointF(area.left(), mid - volume * half), QPointF(area.right(), mid - volume * half));
            p.drawLine(QPointF(area.left(), mid + volume * half), QPointF(area.right(), mid + volume * half));
            // Each pixel column shows the lowest and highest sample it covers (the seconds scale is shared, so
            // the sounds compare by length).
            constexpr double kSeconds = 0.36;
            // This is the number of samples per pixel column on the shared 0.36 s scale. At the
            // 44,100 Hz the caption names and an area 876 points wide, each column covers about
            // 18.1 samples, and column x covers samples from x·perColumn up to (x + 1)·perColumn,
            // clipped to count.
            const double perColumn = kSeconds * SoundSynth::kSampleRate / area.width();
            p.setPen(QPen(look.accent(), 1));
            for (int x = 0; x < int(area.width()); ++x) {
                const int from = int(x * perColumn), to = std::min(count, int((x + 1) * perColumn));
                // Columns past the sound's last sample stay empty, so shorter sounds end earlier
                // on the shared scale.
                if (from >= count)
                    break;
                // low and high start at 0, so each column's line always reaches the centre line
                // even when all its samples lie on one side.
                double low = 0, high = 0;
                for (int n = from; n < to; ++n) {
                    low = std::min(low, sample(n));
                    high = std::max(high, sample(n));
                }
                p.drawLine(QPointF(area.left() + x + 0.5, mid - high * half),
                           QPointF(area.left() + x + 0.5, mid - low * half));
            }
        }
    });
}

} // namespace

// Registers each page name with its factory function; a factory builds a new widget each time it
// is called.
void addMotionPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("motion-curves"), curvesPage});
    pages.append({QStringLiteral("motion-effects"), effectsPage});
    pages.append({QStringLiteral("motion-sounds"), soundsPage});
}
