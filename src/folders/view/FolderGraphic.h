#pragma once

#include "design/Tokens.h"
#include "design/controls/ControlKit.h"
#include "media/SiteIconImages.h"
#include "motion/Tween.h"
#include "store/SavedLink.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>

class FrameTicker;
class Look;
class QPainter;

// The artwork of a folder: a folder shape in the folder's paint with up to two of its newest links sticking
// out as paper cards, and an unread badge. 176 × 128 points, every layer placed from the top-left corner:
// the tab, the back, the peeking cards, then the front with its shine. Lifted (the pointer over its card),
// the artwork rises 3 points and the cards rise and fan out, above the artwork's frame.
class FolderGraphic : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSizeF kSize{176, 128};
    static constexpr QSizeF kPeekSize{86, 76};
    static constexpr qsizetype kPeekCount = 2;

    // How far each moving part has come from rest (0) to lifted (1).
    struct Pose
    {
        double rise = 0;
        std::array<double, kPeekCount> fan{0, 0};
        static Pose of(bool lifted) { return lifted ? Pose{1, {1, 1}} : Pose{}; }
    };

    // A peeking card's place at a pose: its top-left corner and its turn in degrees about its centre.
    struct CardPlace
    {
        QPointF topLeft;
        double degrees = 0;
    };
    static CardPlace cardPlace(int index, double fan);
    // How far the whole artwork is moved up.
    static double rise(const Pose& pose) { return 3 * pose.rise; }

    // The lift of one artwork over time: the rise and the two cards follow the snappy spring, the second card
    // 0.04 s after the first; under reduced motion they jump.
    class Lift
    {
    public:
        explicit Lift(const ControlKit& kit);
        void set(bool lifted);
        bool lifted() const { return m_lifted; }
        Pose pose() const;
        bool moving() const;

    private:
        ControlKit m_kit;
        bool m_lifted = false;
        Tween m_rise;
        std::array<Tween, kPeekCount> m_fan;
    };

    // Draws the artwork with its frame's top-left corner at `origin`. `icons` may be missing (globes show).
    static void paint(QPainter& painter, const QPointF& origin, const FolderPaint& paint, const QList<SavedLink>& peek,
                      const Pose& pose, qsizetype unread, const Look& look, SiteIconImages* icons);
    // One paper card of a link at the painter's origin, kPeekSize: site icon, title on up to two lines, host.
    static void paintPeekCard(QPainter& painter, const SavedLink& link, const Look& look, SiteIconImages* icons);
    // The badge's rectangle in the frame for `unread` links.
    static QRectF badgeRect(qsizetype unread);

    FolderGraphic(const ControlKit& kit, SiteIconImages* icons, QWidget* parent = nullptr);

    void setPaint(const FolderPaint& paint);
    // The first two are drawn.
    void setPeek(const QList<SavedLink>& peek);
    void setUnread(qsizetype unread);
    Pose pose() const { return m_lift.pose(); }

    QSize sizeHint() const override { return kSize.toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FolderPaint m_paint;
    QList<SavedLink> m_peek;
    qsizetype m_unread = 0;
    Lift m_lift;
    QPointer<SiteIconImages> m_icons;
    FrameTicker* m_ticker;
};
