/*
 * Builds the review form: five stars, a note shown for low ratings, a limited quote editor with a
 * grapheme counter, name and role fields, three ways to show the name, a publish check box and the
 * footer. Every control writes into the view's FeedbackForm and calls FeedbackView::changed().
 * changed() emits edited(), which runs refresh(), so the widgets always show the form's state,
 * including limits and defaults applied by the form. refresh() runs once at the end of
 * construction to fill everything in.
 */
#include "feedback/view/ReviewForm.h"

#include "base/Graphemes.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Dip.h"
#include "design/effects/Shapes.h"
#include "feedback/FeedbackSender.h"
#include "feedback/view/FeedbackCenter.h"
#include "feedback/view/FeedbackControls.h"
#include "feedback/view/FeedbackView.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

using namespace FeedbackStyle;

namespace {

// The three ways the name may show, in order.
const QStringList kShowKeys{QStringLiteral("full"), QStringLiteral("short"), QStringLiteral("anon")};

// A choice of how the name shows: white on ink while chosen, grey on white with a faint border otherwise.
class ShowButton final : public QAbstractButton
{
public:
    explicit ShowButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        update();
    }

    QSize sizeHint() const override
    {
        // Width is the text's advance in the drawn font plus 22 of padding, rounded up; 30 high.
        // Text 50.4 wide gives ceil(72.4) = 73.
        return {int(std::ceil(QFontMetricsF(ui(DS::Type::callout, QFont::DemiBold)).horizontalAdvance(text()) + 22)),
                30};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        const QPainterPath shape = Shapes::rounded(bounds, DS::Radius::barButton);
        painter.fillPath(shape, m_chosen ? OB::color(OB::ink) : OB::color(OB::white));
        // An unchosen button gets a border on top of its white fill; a chosen one is filled ink
        // with no border.
        if (!m_chosen)
            FeedbackStyle::border(painter, bounds, DS::Radius::barButton, OB::color(OB::line));
        painter.setFont(ui(DS::Type::callout, QFont::DemiBold));
        painter.setPen(m_chosen ? OB::color(OB::white) : OB::color(OB::body));
        painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    bool m_chosen = false;
};

// A label that ticks its check box when clicked, as the box's own text would.
class BoxLabel final : public QLabel
{
public:
    BoxLabel(QCheckBox* box, QWidget* parent) : QLabel(parent), m_box(box) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // It acts like a button: left button only, the box must be enabled, and the release must
        // land inside the label. click() emits clicked, so the publish handler runs as for a
        // direct click.
        if (event->button() == Qt::LeftButton && m_box->isEnabled() && rect().contains(event->position().toPoint()))
            m_box->click();
    }

private:
    QCheckBox* m_box;
};

QWidget* captioned(const QString& caption, const QString& note, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addCaption(column, caption, note);
    // The field is moved under the wrapper, with its caption above it.
    field->setParent(box);
    column->addWidget(field);
    return box;
}

} // namespace

StarButton::StarButton(int stars, const ControlKit& kit, QWidget* parent)
    : QAbstractButton(parent), m_stars(stars), m_dip(new Dip(this, kit.motion, kit.clock))
{
    setFixedSize(DS::Style::feedback.starButton, DS::Style::feedback.starButton);
    setFocusPolicy(Qt::TabFocus);
    // The accessible name gives the count with the right plural: "1 star", "3 stars".
    setAccessibleName(QString::number(stars) + (stars == 1 ? QStringLiteral(" star") : QStringLiteral(" stars")));
}

void StarButton::setLit(bool lit)
{
    // Refresh sets every star on each edit; repaints happen only when the lit state really
    // changes.
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

void StarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The Dip's transform for the current rect is combined with the painter's before anything is
    // drawn.
    painter.setTransform(m_dip->transform(rect()), true);
    const QRectF bounds = rect();
    constexpr double kIcon = DS::Style::feedback.starIcon;
    constexpr double kInset = (DS::Style::feedback.starButton - kIcon) / 2;
    const QPainterPath shape = Shapes::rounded(bounds, DS::Radius::setupButton);
    // A lit star is an ink tile with a lime star. An unlit one is white, bordered, with a starOff
    // star.
    painter.fillPath(shape, m_lit ? OB::color(OB::ink) : OB::color(OB::white));
    if (!m_lit)
        FeedbackStyle::border(painter, bounds, DS::Radius::setupButton, OB::color(OB::line));
    DuoIcon::shared().paint(painter, QRectF(kInset, kInset, kIcon, kIcon), QStringLiteral("star-fill"),
                            m_lit ? OB::color(OB::lime) : OB::color(OB::starOff));
}

bool ReviewForm::ready(int rating, const QString& quote)
{
    // Rating 0 or a quote of only whitespace is not ready. For example, 3 stars with "  " still
    // cannot be sent.
    return rating >= 1 && !quote.trimmed().isEmpty();
}

ReviewForm::ReviewForm(FeedbackView& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("reviewForm"));
    const FeedbackForm::Fields& fields = view.form().fields;
    const auto [column, outer] = formColumns(this);

    column->addWidget(
        label(QStringLiteral("How's Brambin treating you?"), OB::display(30), OB::color(OB::ink), false, this));
    column->addSpacing(DS::Space::itemGap);
    column->addWidget(label(QStringLiteral("Thirty seconds, honest is best."), ui(DS::Type::emphasis),
                            OB::color(OB::body), false, this));
    column->addSpacing(DS::Space::sectionGap);

    auto* starRow = new QHBoxLayout;
    starRow->setSpacing(DS::Space::itemGap);
    for (int n = 1; n <= 5; ++n) {
        auto* star = new StarButton(n, view.kit(), this);
        star->setObjectName(QStringLiteral("star%1").arg(n));
        m_stars.append(star);
        starRow->addWidget(star);
        // Each star captures its own number, so clicking the fourth chooses 4 stars.
        connect(star, &QAbstractButton::clicked, this, [this, n] {
            m_view.form().chooseStars(n);
            m_view.changed();
        });
    }
    starRow->addStretch();
    column->addLayout(starRow);

    m_lowNote = new QWidget(this);
    auto* noteColumn = new QVBoxLayout(m_lowNote);
    noteColumn->setContentsMargins(0, DS::Space::inset, 0, 0);
    // The low-rating note sits on a faint pink wash. Its visibility follows the rating in
    // refresh().
    auto* wash = new FilledBox(OB::color(OB::pink.withOpacity(0.08f)), DS::Radius::menu, m_lowNote);
    auto* washColumn = new QVBoxLayout(wash);
    washColumn->setContentsMargins(DS::Space::inset, DS::Space::inset, DS::Space::inset, DS::Space::inset);
    auto* note = label(QString::fromLatin1(kLowNote), ui(DS::Type::callout), OB::color(OB::lowNote), true, wash);
    note->setObjectName(QStringLiteral("lowNote"));
    washColumn->addWidget(note);
    noteColumn->addWidget(wash);
    column->addWidget(m_lowNote);

    addCaption(column, QStringLiteral("In your words"));
    m_quote = new FeedbackEditor(QStringLiteral("I stopped losing tabs the week I installed it."), 70, this);
    m_quote->setObjectName(QStringLiteral("quote"));
    m_quote->edit()->setAccessibleName(QStringLiteral("In your words"));
    m_quote->setText(fields.quote);
    column->addWidget(m_quote);
    connect(m_quote->edit(), &QPlainTextEdit::textChanged, this, [this] {
        const QString typed = m_quote->text();
        // The limit holds for typing and pasting alike; the editor shows what is kept.
        if (m_view.form().setQuote(typed) != typed)
            m_quote->setText(m_view.form().fields.quote);
        m_view.changed();
    });
    column->addSpacing(DS::Space::nudge);
    m_counter = label({}, mono(DS::Type::caption), OB::color(OB::mute), false, this);
    m_counter->setObjectName(QStringLiteral("counter"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(m_counter);

    auto* people = new QHBoxLayout;
    people->setSpacing(DS::Space::inset);
    m_name = new FeedbackField(QStringLiteral("Your name"));
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setText(fields.name);
    m_role = new FeedbackField(QStringLiteral("Product designer"));
    m_role->setObjectName(QStringLiteral("role"));
    m_role->setAccessibleName(QStringLiteral("What you do"));
    m_role->setText(fields.role);
    people->addWidget(captioned(QStringLiteral("Name"), {}, m_name, this));
    people->addWidget(captioned(QStringLiteral("What you do"), QStringLiteral("optional"), m_role, this));
    column->addLayout(people);
    // The name and role fields write straight into the fields; refresh() writes them back only
    // when they differ.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_view.form().fields.name = text;
        m_view.changed();
    });
    connect(m_role, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_view.form().fields.role = text;
        m_view.changed();
    });

    addCaption(column, QStringLiteral("Show my name as"));
    column->addSpacing(DS::Space::itemGap);
    auto* showRow = new QHBoxLayout;
    showRow->setSpacing(DS::Space::itemGap);
    for (const QString& key : kShowKeys) {
        auto* button = new ShowButton(this);
        button->setObjectName(QStringLiteral("show-") + key);
        m_show.append(button);
        showRow->addWidget(button);
        // The chosen key is one of kShowKeys, and refresh() compares against the same list.
        connect(button, &QAbstractButton::clicked, this, [this, key] {
            m_view.form().fields.show = key;
            m_view.changed();
        });
    }
    showRow->addStretch();
    column->addLayout(showRow);

    column->addSpacing(DS::Space::titleGap);
    auto* publishRow = new QHBoxLayout;
    publishRow->setSpacing(DS::Space::itemGap);
    m_publish = new QCheckBox(this);
    m_publish->setObjectName(QStringLiteral("publish"));
    m_publish->setAccessibleName(QStringLiteral("OK to show this on ") + FeedbackSender::kMakerDomain);
    auto* publishText = new BoxLabel(m_publish, this);
    publishText->setTextFormat(Qt::RichText);
    publishText->setWordWrap(true);
    publishText->setFont(ui(DS::Type::callout));
    publishText->setText(
        QStringLiteral("<span style=\"color:%1; font-weight:600\">OK to show this on %2. </span>"
                       "<span style=\"color:%3\">You can ask us to take it down any time.</span>")
            .arg(OB::color(OB::ink).name(), FeedbackSender::kMakerDomain.toHtmlEscaped(), OB::color(OB::body).name()));
    publishRow->addWidget(m_publish, 0, Qt::AlignTop);
    publishRow->addWidget(publishText, 1);
    column->addLayout(publishRow);
    // clicked is emitted only by the user, through the box or BoxLabel, not by setChecked() in
    // refresh(), so only real choices reach setPublishByHand.
    connect(m_publish, &QCheckBox::clicked, this, [this](bool checked) {
        m_view.form().setPublishByHand(checked);
        m_view.changed();
    });

    column->addStretch(1);
    column->addSpacing(DS::Space::inset);
    m_footer = view.makeFooter(this);
    // The footer goes into the outer column after the fields' stretch, so it stays in view while
    // the fields scroll.
    outer->addWidget(m_footer);

    connect(&view, &FeedbackView::edited, this, &ReviewForm::refresh);
    refresh();
}

void ReviewForm::refresh()
{
    const FeedbackForm& form = m_view.form();
    const FeedbackForm::Fields& fields = form.fields;
    const bool low = FeedbackForm::lowRating(fields.rating);
    for (StarButton* star : std::as_const(m_stars))
        star->setLit(star->stars() <= fields.rating);
    m_lowNote->setVisible(low);
    m_quote->setText(fields.quote);
    // QLineEdit::setText emits textChanged and moves the cursor to the end. Comparing first keeps
    // the cursor in place and stops a loop back into changed().
    if (m_name->text() != fields.name)
        m_name->setText(fields.name);
    if (m_role->text() != fields.role)
        m_role->setText(fields.role);
    // The counter counts graphemes, so an emoji built from several code points counts as one.
    m_counter->setText(QString::number(Graphemes::count(fields.quote)) + QStringLiteral("/240"));
    // The labels line up with kShowKeys by index: "full", "short", "anon". The middle one follows
    // the typed name as it changes.
    const QStringList labels{QStringLiteral("Full name"), FeedbackForm::shortName(fields.name),
                             QStringLiteral("Anonymous")};
    for (qsizetype i = 0; i < m_show.size(); ++i) {
        auto* button = static_cast<ShowButton*>(m_show[i]);
        button->setText(labels[i]);
        button->setChosen(fields.show == kShowKeys[i]);
        // The label width changes with the name, so the layout is asked to take the new size hint.
        button->updateGeometry();
    }
    m_publish->setChecked(form.willPublish());
    // On a low rating the box is disabled, so neither it nor BoxLabel can change it; its tick
    // still comes from willPublish().
    m_publish->setEnabled(!low);
    // A low rating retitles the send button "Send to the team". Passing review as true makes the
    // cancel button read "Not now".
    m_footer->setState({low ? QStringLiteral("Send to the team") : QStringLiteral("Send review"),
                        ready(fields.rating, fields.quote), form.sending(), form.error().value_or(QString()), true});
}
