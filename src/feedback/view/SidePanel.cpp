/*
 * Builds and paints the dark side column of the feedback window, whose content follows the kind
 * chosen in the view's center. A review gets a title, a live ReviewPreview and a publish pill; any
 * other kind gets toggleable detail rows, a screenshot count, a note on what is never sent and two
 * numbered steps. rebuild throws away the whole content widget and builds the right one; refresh,
 * run on the view's edited signal and at the end of rebuild, copies the form's current fields into
 * whichever widgets exist. Clicking a detail row flips that detail in the form and calls the
 * view's changed.
 */
#include "feedback/view/SidePanel.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Shapes.h"
#include "feedback/FeedbackSender.h"
#include "feedback/view/FeedbackCenter.h"
#include "feedback/view/FeedbackControls.h"
#include "feedback/view/FeedbackView.h"
#include "feedback/view/ReviewPreview.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <cmath>

using namespace FeedbackStyle;

namespace {

constexpr auto& kWindow = DS::Style::feedbackWindow;

// "Can appear on …" with a tick while the review may be published; "Private · …" otherwise.
class PublishPill final : public QWidget
{
public:
    explicit PublishPill(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("publishPill"));
        setFixedHeight(kWindow.pillHeight);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The text and so the width change with the state, so the layout is asked for a new size as
    // well as a repaint, and the accessible name follows the text.
    void setPublic(bool published)
    {
        m_public = published;
        setAccessibleName(text());
        updateGeometry();
        update();
    }

    QString text() const
    {
        return m_public ? QStringLiteral("Can appear on ") + FeedbackSender::kMakerDomain
                        : QStringLiteral("Private · only the Brambin team sees it");
    }

    QSize sizeHint() const override
    {
        const double width = QFontMetricsF(ui(DS::Type::label, QFont::DemiBold)).horizontalAdvance(text());
        // Width is padding, then the tick icon and its gap only when public, then the text's
        // advance, then padding; ceil keeps the text from being cut by rounding down.
        return {int(std::ceil(kWindow.pillPadding + (m_public ? kWindow.sideIcon + kWindow.pillIconGap : 0) + width +
                              kWindow.pillPadding)),
                kWindow.pillHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A radius of half the height makes both ends fully round.
        painter.fillPath(Shapes::rounded(rect(), height() / 2.0),
                         m_public ? OB::color(OB::lime.withOpacity(0.16f)) : OB::color(OB::white.withOpacity(0.08f)));
        double x = kWindow.pillPadding;
        const QColor ink = m_public ? OB::color(OB::lime) : OB::color(OB::sideChip);
        if (m_public) {
            constexpr double kIcon = kWindow.sideIcon;
            DuoIcon::shared().paint(painter, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon),
                                    QStringLiteral("check-bold"), ink);
            x += kIcon + kWindow.pillIconGap;
        }
        painter.setFont(ui(DS::Type::label, QFont::DemiBold));
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool m_public = true;
};

// A capsule of light monospaced text on a lime wash: the number of screenshots attached.
class CountCapsule final : public QLabel
{
public:
    explicit CountCapsule(QWidget* parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("shotCount"));
        setTextFormat(Qt::PlainText);
        setFont(mono(DS::Type::callout));
        setFixedHeight(kWindow.pillHeight);
        setContentsMargins(DS::Space::inset, 0, DS::Space::inset, 0);
        // Only the text colour is set here; the wash is painted below the text in paintEvent.
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, OB::color(OB::sideInk));
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // This painter is closed before QLabel paints its text on top, so two painters never
            // work on the widget at once.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(Shapes::rounded(rect(), height() / 2.0), OB::color(OB::lime.withOpacity(0.14f)));
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

DetailRow::DetailRow(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    // Tab focus only: the row can be reached by keyboard, and a click doesn't take focus from the
    // form.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void DetailRow::setOn(bool on)
{
    // An unchanged state skips the repaint, since refresh calls this for every row on every edit.
    if (m_on == on)
        return;
    m_on = on;
    update();
}

QSize DetailRow::sizeHint() const
{
    const double width = QFontMetricsF(mono(DS::Type::callout)).horizontalAdvance(text());
    return {int(std::ceil(kWindow.sideRowPadding + kWindow.sideIcon + kWindow.sideIconGap + width +
                          kWindow.sideRowPadding)),
            int(kWindow.sideRowHeight)};
}

void DetailRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // An on row gets a brighter wash, a lime tick and plain text; an off row a fainter wash, a
    // plus icon and struck-out text.
    painter.fillPath(Shapes::rounded(bounds, bounds.height() / 2),
                     OB::color(OB::white.withOpacity(m_on ? 0.07 : 0.03)));
    const QColor ink = m_on ? OB::color(OB::sideInk) : OB::color(OB::sideOff);
    DuoIcon::shared().paint(
        painter,
        QRectF(kWindow.sideRowPadding, (bounds.height() - kWindow.sideIcon) / 2, kWindow.sideIcon, kWindow.sideIcon),
        m_on ? QStringLiteral("check-bold") : QStringLiteral("plus-bold"),
        m_on ? OB::color(OB::lime) : OB::color(OB::sideOff));
    QFont font = mono(DS::Type::callout);
    font.setStrikeOut(!m_on);
    painter.setFont(font);
    painter.setPen(ink);
    const double x = kWindow.sideRowPadding + kWindow.sideIcon + kWindow.sideIconGap;
    // The text elides in the room left after the icon and both paddings, so a narrowed row keeps
    // its icon.
    const double room = bounds.width() - x - kWindow.sideRowPadding;
    painter.drawText(QRectF(x, 0, room, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, room));
}

// Only an empty column is set up here; the content arrives with rebuild.
SidePanel::SidePanel(FeedbackView& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("sidePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kWindow.side);
    column->setSpacing(0);
    connect(&view, &FeedbackView::edited, this, &SidePanel::refresh);
}

QList<DetailRow*> SidePanel::detailRows() const
{
    return m_details ? m_details->findChildren<DetailRow*>() : QList<DetailRow*>{};
}

void SidePanel::rebuild()
{
    // deleteLater defers destruction to the event loop, so a call still running inside the old
    // content can finish; hiding it keeps it off screen meanwhile.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Cleared so the next refresh builds rows for any non-empty detail list; an empty list equals
    // the cleared one and builds none.
    m_detailIds.clear();
    if (m_view.center().kind() == FeedbackKind::review)
        buildReview(column);
    else
        buildReport(column);
    // The stretch keeps the content at the top of the column.
    column->addStretch(1);
    layout()->addWidget(m_content);
    // Filled before it shows: showing lays it out, and a hidden window would not lay it out again.
    refresh();
    m_content->show();
}

void SidePanel::buildReview(QVBoxLayout* column)
{
    QWidget* title = sideTitle(QStringLiteral("Live preview"), {}, m_content);
    // The title's sentence label is looked up by name so refresh can change it with the publish
    // state.
    m_sentence = title->findChild<QLabel*>(QStringLiteral("sideSentence"));
    column->addWidget(title);
    column->addSpacing(DS::Space::groupGap);
    m_preview = new ReviewPreview(m_view.kit().motion, m_view.kit().clock, m_content);
    column->addWidget(m_preview);
    column->addSpacing(DS::Space::sectionGap);
    m_pill = new PublishPill(m_content);
    // Left aligned so the pill keeps its own width instead of stretching across the column.
    column->addWidget(m_pill, 0, Qt::AlignLeft);
}

void SidePanel::buildReport(QVBoxLayout* column)
{
    column->addWidget(sideTitle(QStringLiteral("Sent along with it"),
                                QStringLiteral("So we can reproduce it. Click one to leave it out."), m_content));
    column->addSpacing(DS::Space::titleGap);
    m_details = new QWidget(m_content);
    m_detailColumn = new QVBoxLayout(m_details);
    m_detailColumn->setContentsMargins(0, 0, 0, 0);
    m_detailColumn->setSpacing(DS::Space::itemGap);
    m_shotCount = new CountCapsule(m_details);
    // The capsule goes in first, and refresh inserts detail rows from index 0, so the rows always
    // end up above it.
    m_detailColumn->addWidget(m_shotCount, 0, Qt::AlignLeft);
    column->addWidget(m_details);

    column->addSpacing(DS::Space::groupGap);
    auto* rule = new FilledBox(OB::color(OB::white.withOpacity(0.08f)), 0, m_content);
    // A one-point rule between the details and the note.
    rule->setFixedHeight(1);
    column->addWidget(rule);
    column->addSpacing(DS::Space::groupGap);

    // Fixed texts only, so markup is safe here.
    auto* never = new QLabel(QStringLiteral("<span style=\"color:%1; font-weight:600\">Never sent: </span>"
                                            "<span style=\"color:%2\">your links, titles, notes, folders or "
                                            "browsing history, unless they're in a screenshot you add.</span>")
                                 .arg(OB::color(OB::sideInk).name(), OB::color(OB::sideQuiet).name()),
                             m_content);
    never->setTextFormat(Qt::RichText);
    never->setWordWrap(true);
    never->setFont(ui(DS::Type::callout));
    column->addWidget(never);
    column->addSpacing(DS::Space::groupGap);

    auto* steps = new QWidget(m_content);
    auto* stepColumn = new QVBoxLayout(steps);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(DS::Space::inset);
    stepColumn->addWidget(step(1,
                               QStringLiteral("Goes to ") + FeedbackSender::kMakerDomain +
                                   QStringLiteral(" and lands with the Brambin team."),
                               steps));
    stepColumn->addWidget(
        step(2, QStringLiteral("Offline? It waits in Brambin and sends when you're back online."), steps));
    column->addWidget(steps);
}

void SidePanel::refresh()
{
    FeedbackForm& form = m_view.form();
    const FeedbackForm::Fields& fields = form.fields;
    // This part runs only when the review content was built.
    if (m_preview) {
        const bool published = form.willPublish();
        // The card gets the name as it would be shown for the chosen show mode, and is marked
        // anonymous when show is "anon", which gives the avatar its fixed letter.
        m_preview->setCard({fields.rating, fields.quote, FeedbackForm::displayName(fields.name, fields.show),
                            fields.role, fields.show == QLatin1String("anon")});
        m_preview->setPublic(published);
        // m_pill is kept as a plain widget pointer, so it is cast back to the pill made in
        // buildReview.
        static_cast<PublishPill*>(m_pill.data())->setPublic(published);
        m_sentence->setText(published ? QStringLiteral("This is how it would appear on the landing page.")
                                      : QStringLiteral("This one stays private and comes straight to us."));
    }
    if (m_details) {
        QList<QUuid> ids;
        for (const FeedbackForm::Detail& detail : fields.details)
            ids.append(detail.id);
        // Ids are compared, not labels or states, so toggling a row keeps the rows that exist and
        // only updates them below.
        if (ids != m_detailIds) {
            // A new list (a new message): rows made afresh, before the screenshot count.
            for (DetailRow* row : detailRows())
                delete row;
            m_detailIds = ids;
            int index = 0;
            for (const FeedbackForm::Detail& detail : fields.details) {
                auto* row = new DetailRow(detail.label, m_details);
                const QUuid id = detail.id;
                // The lambda captures the detail's id, not the row or its index, and flips every
                // detail with that id before reporting the change through the view.
                connect(row, &QAbstractButton::clicked, this, [this, id] {
                    for (FeedbackForm::Detail& entry : m_view.form().fields.details) {
                        if (entry.id == id)
                            entry.on = !entry.on;
                    }
                    m_view.changed();
                });
                // Rows go in by position from the top, in the form's order, ahead of the
                // screenshot capsule.
                m_detailColumn->insertWidget(index++, row, 0, Qt::AlignLeft);
            }
        }
        const QList<DetailRow*> rows = detailRows();
        // Rows and details are paired by position, up to the shorter list, which relies on
        // detailRows returning rows in the order they were made.
        for (qsizetype i = 0; i < rows.size() && i < fields.details.size(); ++i)
            rows[i]->setOn(fields.details[i].on);
        const qsizetype shots = fields.shots.size();
        // One gives "1 screenshot", three give "3 screenshots"; with none the capsule hides.
        m_shotCount->setText(QString::number(shots) +
                             (shots == 1 ? QStringLiteral(" screenshot") : QStringLiteral(" screenshots")));
        m_shotCount->setVisible(shots > 0);
    }
}

void SidePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The ink fills the whole panel first; the glow is then painted only inside the bottom
    // 300-point band.
    painter.fillRect(rect(), OB::color(OB::ink));
    // A lime glow rising from the middle of the bottom edge, gone 300 points out.
    const QRectF band(0, height() - 300, width(), 300);
    // The gradient is centred on the middle of the bottom edge with a radius of 300, so on a panel
    // wider than 600 points it fades out before reaching the sides.
    QRadialGradient glow(QPointF(band.center().x(), band.bottom()), 300);
    glow.setColorAt(0, OB::color(OB::lime.withOpacity(0.18f)));
    glow.setColorAt(1, OB::color(OB::lime.withOpacity(0)));
    painter.fillRect(band, glow);
}
