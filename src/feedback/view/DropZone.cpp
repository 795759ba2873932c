/*
 * Shows the attached screenshots as thumbnails and takes new images four ways: drag and drop,
 * Paste (the zone takes focus on click so the form's Paste handling runs), "Capture area" and
 * "Choose image". It keeps no shots of its own. refresh() reads the shot ids from
 * m_view.form().fields.shots and rebuilds the thumbnails only when that id list changes. The
 * drag-hover flag also lives in the view: the drag handlers set it and paintEvent reads it to pick
 * the lime fill and olive dash. Removing, capturing, choosing and taking dropped data all go to
 * FeedbackView.
 */
#include "feedback/view/DropZone.h"

#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Shapes.h"
#include "feedback/view/FeedbackControls.h"
#include "feedback/view/FeedbackView.h"
#include "feedback/view/ShotImages.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

using namespace FeedbackStyle;

namespace {

constexpr auto& kFeedback = DS::Style::feedback;

// One attached screenshot: the picture filling its frame with rounded corners, its remove button at the
// top-trailing corner.
class Thumbnail final : public QWidget
{
public:
    // The image is fetched once, when the thumbnail is made. refresh() makes new thumbnails only
    // when the list of ids changes.
    Thumbnail(FeedbackView& view, const QUuid& id, QWidget* parent) : QWidget(parent), m_image(view.thumbnail(id))
    {
        setFixedSize(kFeedback.shotWidth, kFeedback.shotHeight);
        setObjectName(QStringLiteral("thumbnail"));
        auto* remove = new RemoveButton(this);
        // Places the remove button in the top-right corner: x = shotWidth − removeShotInset −
        // removeShot, y = removeShotInset.
        remove->move(kFeedback.shotWidth - kFeedback.removeShotInset - kFeedback.removeShot, kFeedback.removeShotInset);
        // The id is captured by value. The view is the connection's context, so the connection
        // ends if the view goes first.
        connect(remove, &QAbstractButton::clicked, &view, [&view, id] { view.removeShot(id); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipPath(Shapes::rounded(rect(), DS::Radius::barButton));
        // Filled and cut to the frame, centred.
        const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(rect().size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawImage(target, m_image);
    }

private:
    // A round, dark, translucent button drawn with "×". It has a fixed size and a pointing-hand
    // cursor so it reads as clickable over any picture.
    class RemoveButton final : public QAbstractButton
    {
    public:
        explicit RemoveButton(QWidget* parent) : QAbstractButton(parent)
        {
            setFixedSize(kFeedback.removeShot, kFeedback.removeShot);
            setObjectName(QStringLiteral("removeShot"));
            setAccessibleName(QStringLiteral("Remove screenshot"));
            setCursor(Qt::PointingHandCursor);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(OB::color(OB::ink.withOpacity(0.75f)));
            painter.drawEllipse(rect());
            painter.setFont(ui(DS::Type::caption, QFont::Bold));
            painter.setPen(OB::color(OB::white));
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("×"));
        }
    };

    QImage m_image;
};

} // namespace

// m_thumbnailRow is built on m_thumbnails inside the initialiser list. This works because
// m_thumbnails is declared before it in the class.
DropZone::DropZone(FeedbackView& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_thumbnails(new QWidget(this)), m_thumbnailRow(new QHBoxLayout(m_thumbnails))
{
    setObjectName(QStringLiteral("dropZone"));
    setAcceptDrops(true);
    // A click gives it the focus, so Paste reaches the form (which attaches what the clipboard holds).
    setFocusPolicy(Qt::ClickFocus);
    // Never squeezed below its thumbnails: a form taller than the window scrolls instead.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(DS::Space::inset, DS::Space::inset, DS::Space::inset, DS::Space::inset);
    column->setSpacing(DS::Space::controlGap);
    m_thumbnailRow->setContentsMargins(0, 0, 0, 0);
    m_thumbnailRow->setSpacing(DS::Space::controlGap);
    // The stretch stays as the row's last item. refresh() removes everything before it and inserts
    // thumbnails ahead of it, which keeps them packed to the left.
    m_thumbnailRow->addStretch();
    column->addWidget(m_thumbnails);

    auto* row = new QHBoxLayout;
    row->setSpacing(DS::Space::controlGap);
    // Rich text with colours taken from the palette, so the two parts of the hint differ in colour
    // and weight inside one wrapping label.
    auto* hint = new QLabel(QStringLiteral("<span style=\"color:%1; font-weight:600\">Drop or paste an image</span>"
                                           "<span style=\"color:%2\">, or</span>")
                                .arg(OB::color(OB::ink).name(), OB::color(OB::mute).name()),
                            this);
    hint->setTextFormat(Qt::RichText);
    hint->setFont(ui(DS::Type::callout));
    // Wider desktop fonts would cut it beside the two buttons; it wraps instead.
    hint->setWordWrap(true);
    row->addWidget(hint, 1);
    row->addSpacing(DS::Space::labelGap);
    auto* capture = new SmallButton(QStringLiteral("selection-plus-duotone"), QStringLiteral("Capture area"), true,
                                    view.kit(), this);
    capture->setObjectName(QStringLiteral("captureArea"));
    auto* choose =
        new SmallButton(QStringLiteral("image-duotone"), QStringLiteral("Choose image"), false, view.kit(), this);
    choose->setObjectName(QStringLiteral("chooseImage"));
    row->addWidget(capture);
    row->addWidget(choose);
    column->addLayout(row);
    // The buttons call the view directly, and the view decides what capturing or choosing does.
    connect(capture, &QAbstractButton::clicked, &view, &FeedbackView::capture);
    connect(choose, &QAbstractButton::clicked, &view, &FeedbackView::choose);
    refresh();
}

// The id list is compared in order, so a reordering also rebuilds. When the ids are the same, the
// existing thumbnails and their images are kept, and only the repaint for the drag state happens.
void DropZone::refresh()
{
    QList<QUuid> ids;
    for (const FeedbackForm::Shot& shot : m_view.form().fields.shots)
        ids.append(shot.id);
    if (ids != m_shown) {
        m_shown = ids;
        // count() > 1 leaves the trailing stretch in place. Each widget and its layout item are
        // deleted separately, because takeAt() only detaches the item.
        while (m_thumbnailRow->count() > 1) {
            QLayoutItem* item = m_thumbnailRow->takeAt(0);
            delete item->widget();
            delete item;
        }
        for (qsizetype i = 0; i < ids.size(); ++i)
            m_thumbnailRow->insertWidget(int(i), new Thumbnail(m_view, ids[i], m_thumbnails));
        // With no shots the row is hidden, so it takes neither height nor the column's spacing.
        m_thumbnails->setVisible(!ids.isEmpty());
    }
    // Runs on every refresh, because the drag state may have changed even when the thumbnails did
    // not.
    update();
}

void DropZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dropping = m_view.dropping();
    const QRectF bounds = rect();
    painter.fillPath(Shapes::rounded(bounds, DS::Radius::sheet),
                     dropping ? OB::color(OB::lime.withOpacity(0.18f)) : OB::color(OB::white.withOpacity(0.6f)));
    const double border = kFeedback.dropBorder;
    QPen dash(dropping ? OB::color(OB::olive) : OB::color(OB::ink.withOpacity(0.2f)), border);
    // Qt counts dashes in units of the pen's width.
    dash.setDashPattern({kFeedback.dropDash / border, kFeedback.dropGap / border});
    painter.setPen(dash);
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width inward keeps the whole stroke inside the widget. Shrinking the radius
    // by the same amount keeps the dashed outline following the fill's corners.
    const double inset = border / 2;
    painter.drawPath(Shapes::rounded(bounds.adjusted(inset, inset, -inset, -inset), DS::Radius::sheet - inset));
}

void DropZone::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag the zone cannot use is left unaccepted. It then gets no highlight, and Qt sends no
    // move or drop events for it here.
    if (!ShotImages::offers(*event->mimeData()))
        return;
    event->acceptProposedAction();
    m_view.setDropping(true);
}

void DropZone::dragMoveEvent(QDragMoveEvent* event)
{
    // Only reached for drags that dragEnterEvent accepted.
    event->acceptProposedAction();
}

void DropZone::dragLeaveEvent(QDragLeaveEvent*)
{
    m_view.setDropping(false);
}

void DropZone::dropEvent(QDropEvent* event)
{
    // Always taken, whatever it turns out to hold.
    event->acceptProposedAction();
    m_view.setDropping(false);
    // Accepting and clearing the highlight happen first, whatever the data holds. The view then
    // decides what from the data becomes a shot.
    m_view.take(*event->mimeData());
}

void DropZone::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Accepted so the press does not reach the parent form. The focus taken here is what lets a
    // later Paste be handled by BugForm.
    event->accept();
}
