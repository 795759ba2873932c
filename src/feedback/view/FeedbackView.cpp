/*
 * Builds the feedback window's content: a left column that holds the bug and idea form, the review
 * form or the done view, and a fixed-width side panel on the right. Every part writes into the one
 * FeedbackForm and then calls changed(). changed() asks decide() which content fits the state,
 * rebuilds the left column and side panel only when that answer moves, and always emits edited()
 * so the parts redraw from the state. Pictures from capture, the picker, drops and pastes all go
 * through add(), which also keeps their thumbnails. Keyboard shortcuts and the footer's buttons
 * send or close through the FeedbackCenter.
 */
#include "feedback/view/FeedbackView.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Shapes.h"
#include "feedback/view/BugForm.h"
#include "feedback/view/FeedbackCenter.h"
#include "feedback/view/FeedbackControls.h"
#include "feedback/view/ReviewForm.h"
#include "feedback/view/ShotImages.h"
#include "feedback/view/SidePanel.h"
#include "media/ScreenCapture.h"
#include "media/Screenshot.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

using namespace FeedbackStyle;

namespace {

// The lime check tile of the done view.
class DoneTile final : public QWidget
{
public:
    explicit DoneTile(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(DS::Style::feedback.doneTile, DS::Style::feedback.doneTile);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lime rounded fill, then the check icon centred on it. A tile 20 wider than the icon
        // leaves an inset of 10 on each side.
        painter.fillPath(Shapes::rounded(rect(), DS::Radius::panel), OB::color(OB::lime));
        constexpr double kIcon = DS::Style::feedback.doneIcon;
        constexpr double kInset = (DS::Style::feedback.doneTile - kIcon) / 2;
        DuoIcon::shared().paint(painter, QRectF(kInset, kInset, kIcon, kIcon), QStringLiteral("check-circle-duotone"),
                                OB::color(OB::ink));
    }
};

// What shows once a message went or waits in the outbox: the tile, the title, the text, "Done" and, for a
// report, "Send another", centred in the column's height.
QWidget* doneView(FeedbackView& view, const QString& text)
{
    // A review gets its own title and no "Send another"; a bug report or an idea gets both.
    const bool review = view.center().kind() == FeedbackKind::review;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("doneView"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretches above and below centre the stack vertically in the column.
    column->addStretch();
    column->addWidget(new DoneTile(box));
    column->addSpacing(DS::Space::groupGap);
    auto* title = label(review ? QStringLiteral("Thank you, truly.") : QStringLiteral("Sent. Thank you."),
                        OB::display(30), OB::color(OB::ink), false, box);
    title->setObjectName(QStringLiteral("doneTitle"));
    column->addWidget(title);
    column->addSpacing(DS::Space::controlGap);
    auto* message = label(text, ui(DS::Type::headline), OB::color(OB::body), true, box);
    message->setObjectName(QStringLiteral("doneText"));
    column->addWidget(message);
    column->addSpacing(DS::Space::sheetPadding);
    auto* row = new QHBoxLayout;
    row->setSpacing(DS::Space::padding);
    auto* done = new PrimaryButton(QStringLiteral("Done"), view.kit(), box);
    done->setObjectName(QStringLiteral("doneButton"));
    // Capturing the view by reference holds up because the box becomes a child of the view's main
    // column. The view is also the connection's context, so the connection ends with it.
    QObject::connect(done, &QAbstractButton::clicked, &view, [&view] { view.center().close(); });
    row->addWidget(done);
    if (!review) {
        auto* another = new TextButton(QStringLiteral("Send another"), ui(DS::Type::body, QFont::DemiBold),
                                       OB::color(OB::mute), box);
        another->setObjectName(QStringLiteral("sendAnother"));
        QObject::connect(another, &QAbstractButton::clicked, &view, &FeedbackView::sendAnother);
        row->addWidget(another);
    }
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return box;
}

} // namespace

FeedbackView::FeedbackView(FeedbackCenter& center, QWidget* parent)
    : QWidget(parent), m_center(center), m_form(*center.services().sender), m_main(new QWidget(this)), m_side(nullptr)
{
    setObjectName(QStringLiteral("feedbackView"));
    setFixedSize(FeedbackCenter::kWidth, FeedbackCenter::kHeight);
    // The form starts as the kind the center was opened for. Details are read only when the
    // service gives a function for them.
    m_form.fields.kind = center.kind();
    if (center.services().details)
        m_form.fields.details = center.services().details();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* mainColumn = new QVBoxLayout(m_main);
    mainColumn->setContentsMargins(DS::Style::feedbackWindow.main);
    mainColumn->setSpacing(0);

    row->addWidget(m_main, 1);
    m_side = new SidePanel(*this, this);
    m_side->setFixedWidth(kSideWidth);
    row->addWidget(m_side);

    // The first content is picked from the state before anything is built, so an already sent
    // message opens straight on the done view.
    m_showing = decide();
    rebuild();

    // A kind switch goes through changed(), so moving between report and review rebuilds the
    // content.
    connect(&center, &FeedbackCenter::kindChanged, this, [this](FeedbackKind kind) {
        m_form.fields.kind = kind;
        changed();
    });
    connect(&m_form, &FeedbackForm::stateChanged, this, &FeedbackView::changed);

    // Ctrl+Return sends from anywhere in the window, the editors included; Escape always closes.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        // With this context the shortcut fires while focus is anywhere inside the view, the
        // editors included.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &FeedbackView::send);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_center.close(); });
}

FeedbackView::~FeedbackView() = default;

const ControlKit& FeedbackView::kit() const
{
    return m_center.services().kit;
}

FeedbackView::Showing FeedbackView::decide() const
{
    // A sent message wins over the kind: once sentMessage() has a value, the done view shows
    // whatever kind was chosen.
    if (m_form.sentMessage())
        return Showing::Done;
    return m_center.kind() == FeedbackKind::review ? Showing::Review : Showing::Report;
}

FeedbackFooter* FeedbackView::footer() const
{
    // Only the two forms have a footer; the done view and an empty pointer give null.
    if (auto* report = qobject_cast<BugForm*>(m_content.data()))
        return report->footer();
    if (auto* review = qobject_cast<ReviewForm*>(m_content.data()))
        return review->footer();
    return nullptr;
}

void FeedbackView::rebuild()
{
    // Not deleted at once: the old content may be the one whose button asked for this.
    if (m_content) {
        m_content->hide();
        // Hidden at once so the old and new content never share the column, even for one paint.
        m_content->deleteLater();
    }
    switch (m_showing) {
    case Showing::Report:
        m_content = new BugForm(*this);
        break;
    case Showing::Review:
        m_content = new ReviewForm(*this);
        break;
    case Showing::Done:
        m_content = doneView(*this, m_form.sentMessage().value_or(QString()));
        break;
    }
    // The done view is built without a parent, so each content is put under the main column here
    // before it joins the layout.
    m_content->setParent(m_main);
    m_main->layout()->addWidget(m_content);
    m_content->show();
    // The side panel rebuilds together with the content, so it always matches what shows.
    m_side->rebuild();
}

FeedbackFooter* FeedbackView::makeFooter(QWidget* form)
{
    auto* footer = new FeedbackFooter(kit(), form);
    connect(footer, &FeedbackFooter::sendRequested, this, &FeedbackView::send);
    connect(footer, &FeedbackFooter::cancelRequested, this, [this] { m_center.close(); });
    return footer;
}

void FeedbackView::changed()
{
    // Nothing is rebuilt while the showing stays the same, so forms keep their widgets and focus
    // as the user types. edited() still goes out on every call.
    const Showing now = decide();
    if (now != m_showing) {
        m_showing = now;
        rebuild();
    }
    emit edited();
}

void FeedbackView::setDropping(bool dropping)
{
    // Drag enter and move can report the same state again and again; only a real change redraws.
    if (m_dropping == dropping)
        return;
    m_dropping = dropping;
    changed();
}

void FeedbackView::send()
{
    FeedbackFooter* current = footer();
    // Null in the done view, so Ctrl+Return does nothing there. Otherwise the footer's own rule
    // decides, so a form that is not ready, or is already sending, is never sent twice.
    if (!current || !current->clickable())
        return;
    m_form.send();
}

void FeedbackView::capture()
{
    QPointer<QWidget> window = m_center.window();
    // The position is saved before hiding so the window comes back exactly where it was.
    const QPoint place = window ? window->pos() : QPoint();
    // Out of the way while the user picks an area, without closing it.
    if (window)
        window->hide();
    ScreenCapture* tool = m_center.services().capture;
    // The window is held through a QPointer, so a window deleted during the pick is neither moved
    // nor shown.
    const auto back = [this, window, place, tool](const QImage& image) {
        if (window) {
            window->move(place);
            window->show();
            window->raise();
            window->activateWindow();
        }
        // Nothing to capture with is said; a cancel is not.
        if (image.isNull() && (!tool || tool->unavailable())) {
            m_form.captureUnavailable();
            return;
        }
        add(image);
    };
    if (tool)
        tool->captureArea(this, back);
    else
        QMetaObject::invokeMethod(
            this, [back] { back(QImage()); }, Qt::QueuedConnection);
}

void FeedbackView::choose()
{
    ImagePicker* picker = m_center.services().picker;
    if (!picker)
        return;
    // The picker answers later; if the view is gone by then, its files are dropped.
    const QPointer<FeedbackView> self(this);
    picker->chooseImages(window(), [self](const QStringList& files) {
        for (const QString& file : files) {
            if (self)
                self->add(ShotImages::fromFile(file));
        }
    });
}

void FeedbackView::take(const QMimeData& mime)
{
    for (const QImage& image : ShotImages::fromMime(mime))
        add(image);
}

void FeedbackView::add(const QImage& image)
{
    std::optional<QByteArray> jpeg;
    // Encoding happens only for a real image while fewer than kMostShots are attached. With the
    // count at kMostShots, addShot gets an empty optional.
    if (!image.isNull() && m_form.fields.shots.size() < FeedbackForm::kMostShots)
        jpeg = Screenshot::jpeg(image);
    // A thumbnail is stored and the parts redraw only when the form actually gave the shot an id.
    if (const std::optional<QUuid> id = m_form.addShot(jpeg)) {
        // Kept at twice the thumbnail's size for sharp screens.
        const QSize thumbnail = QSize(DS::Style::feedback.shotWidth, DS::Style::feedback.shotHeight) * 2;
        // Expanding fills the whole thumbnail size; the excess on one side is kept rather than
        // leaving bars.
        m_thumbnails.insert(*id, image.scaled(thumbnail, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        changed();
    }
}

void FeedbackView::removeShot(const QUuid& id)
{
    m_form.removeShot(id);
    m_thumbnails.remove(id);
    changed();
}

void FeedbackView::sendAnother()
{
    m_thumbnails.clear();
    // Every thumbnail is cleared. Details are read again when the service provides a function for
    // them; otherwise an empty list is passed.
    m_form.startAnother(m_center.services().details ? m_center.services().details() : QList<FeedbackForm::Detail>{});
}

void FeedbackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), OB::color(OB::paper));
}

// The window moves when its background is dragged.
void FeedbackView::mousePressEvent(QMouseEvent* event)
{
    // The window handle can be null before the window is shown. Left presses on the background
    // hand the drag to the window system; all other presses take the default path.
    if (event->button() == Qt::LeftButton && window() && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
