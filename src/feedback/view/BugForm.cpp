/*
 * Builds the bug-or-idea form column and keeps it in step with the FeedbackForm that FeedbackView
 * holds. Each input writes its value straight into view.form().fields and then calls
 * m_view.changed(). The view's edited signal runs refresh(), which rewrites the kind-dependent
 * texts, the reply row, the drop zone and the footer from the fields and the center's current
 * kind. Widgets show only what is stored in the form, so a widget rebuilt or re-titled loses
 * nothing. Paste outside the text fields attaches clipboard images through the view, as a drop
 * would.
 */
#include "feedback/view/BugForm.h"

#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Shapes.h"
#include "feedback/view/DropZone.h"
#include "feedback/view/FeedbackCenter.h"
#include "feedback/view/FeedbackControls.h"
#include "feedback/view/FeedbackView.h"
#include "feedback/view/ShotImages.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace FeedbackStyle;

// Fills Texts in field order: heading, sentence, title placeholder, details placeholder, send
// label. true gives the feature-idea wording; false gives the bug wording.
BugForm::Texts BugForm::texts(bool idea)
{
    if (idea)
        return {QStringLiteral("Request a feature"),
                QStringLiteral("What would make Brambin better for you? Small ideas welcome."),
                QStringLiteral("Let me pluck every tab in a window"),
                QStringLiteral("How would you use it? What do you do today instead?"), QStringLiteral("Send idea")};
    return {QStringLiteral("Report a bug"),
            QStringLiteral("Tell us what happened and what you expected. A screenshot helps a lot."),
            QStringLiteral("The shortcut doesn't pluck in Chromium"),
            QStringLiteral("What did you do, what happened, and what did you expect?"), QStringLiteral("Send report")};
}

// Returns true at the first character that is neither a space nor a tab, so "" and " \t " give
// false and " a" gives true. Newlines and other whitespace count as content, unlike
// QString::trimmed().
bool BugForm::titleReady(const QString& title)
{
    for (QChar c : title) {
        if (c != u' ' && c != u'\t')
            return true;
    }
    return false;
}

BugForm::BugForm(FeedbackView& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("bugForm"));
    FeedbackForm::Fields& fields = view.form().fields;
    // column lives inside the scroll area, so the fields scroll. outer is the form's own layout,
    // which places the footer below the scroll area where it stays in view.
    const auto [column, outer] = formColumns(this);

    // Heading and sentence start empty. The refresh() at the end of the constructor fills them for
    // the current kind, and it must run after every member pointer is set.
    m_heading = label({}, OB::display(30), OB::color(OB::ink), false, this);
    m_heading->setObjectName(QStringLiteral("heading"));
    column->addWidget(m_heading);
    column->addSpacing(DS::Space::itemGap);
    m_sentence = label({}, ui(DS::Type::emphasis), OB::color(OB::body), true, this);
    column->addWidget(m_sentence);
    column->addSpacing(DS::Space::sectionGap);

    // A faint grey track with nudge margins on all sides. Zero spacing lets the two segments
    // touch, and the white card drawn on the selected segment marks it.
    auto* kinds = new FilledBox(OB::color(OB::ink.withOpacity(0.06f)), DS::Radius::menu, this);
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(DS::Space::nudge, DS::Space::nudge, DS::Space::nudge, DS::Space::nudge);
    kindRow->setSpacing(0);
    m_bug = new Segment(QStringLiteral("bug-duotone"), QStringLiteral("Bug"), FeedbackKind::bug, kinds);
    m_idea =
        new Segment(QStringLiteral("lightbulb-duotone"), QStringLiteral("Feature idea"), FeedbackKind::idea, kinds);
    m_bug->setObjectName(QStringLiteral("bug"));
    m_idea->setObjectName(QStringLiteral("idea"));
    for (Segment* segment : {m_bug, m_idea}) {
        kindRow->addWidget(segment);
        // Clicking the kind already shown changes nothing.
        connect(segment, &QAbstractButton::clicked, this,
                [this, segment] { m_view.center().setKind(segment->kind()); });
    }
    column->addWidget(kinds);

    addCaption(column, QStringLiteral("In one line"));
    m_title = new FeedbackField({}, this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAccessibleName(QStringLiteral("In one line"));
    // Starts from whatever the form already holds, not empty.
    m_title->setText(fields.title);
    column->addWidget(m_title);
    // The title is stored before changed() runs, so the refresh() that follows sees the new text.
    // Because the text already matches there, refresh() does not reset the field.
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_view.form().fields.title = text;
        m_view.changed();
    });

    addCaption(column, QStringLiteral("Details"), QStringLiteral("optional"));
    // 70 is the editor's fixed height in points.
    m_text = new FeedbackEditor({}, 70, this);
    m_text->setObjectName(QStringLiteral("details"));
    m_text->edit()->setAccessibleName(QStringLiteral("Details"));
    m_text->setText(fields.text);
    column->addWidget(m_text);
    // The editor's text is stored on every change. refresh() hands the same text back, and
    // FeedbackEditor::setText returns early on equal text, so the cursor stays put and no second
    // textChanged follows.
    connect(m_text->edit(), &QPlainTextEdit::textChanged, this, [this] {
        m_view.form().fields.text = m_text->text();
        m_view.changed();
    });

    addCaption(column, QStringLiteral("Screenshot"), QStringLiteral("optional, up to 3"));
    m_dropZone = new DropZone(view, this);
    m_dropZone->setAccessibleName(QStringLiteral("Screenshot"));
    column->addWidget(m_dropZone);
    column->addSpacing(DS::Style::feedback.screenshotNoteGap);
    column->addWidget(label(QStringLiteral("Screenshots can show your saved links. Check them before sending."),
                            ui(DS::Type::footnote), OB::color(OB::mute), true, this));
    column->addSpacing(DS::Space::padding);

    auto* reply = new FilledBox(OB::color(OB::lime.withOpacity(0.18f)), DS::Radius::setupButton, this);
    auto* replyRow = new QHBoxLayout(reply);
    replyRow->setContentsMargins(DS::Space::inset, DS::Space::inset, DS::Space::inset, DS::Space::inset);
    replyRow->setSpacing(DS::Space::inset);
    m_replyText = label({}, ui(DS::Type::body), OB::color(OB::ink), false, reply);
    m_replyToggle = new TextButton({}, ui(DS::Type::label, QFont::DemiBold), OB::color(OB::olive), reply);
    m_replyToggle->setObjectName(QStringLiteral("replyToggle"));
    replyRow->addWidget(m_replyText);
    replyRow->addStretch();
    replyRow->addWidget(m_replyToggle);
    column->addWidget(reply);
    // The toggle only flips useOther. Turning it off keeps otherEmail in the form. The field is
    // focused and scrolled to only when the choice turns on.
    connect(m_replyToggle, &QAbstractButton::clicked, this, [this] {
        m_view.form().fields.useOther = !m_view.form().fields.useOther;
        m_view.changed();
        if (m_view.form().fields.useOther)
            showOtherEmail();
    });
    m_otherBox = new QWidget(this);
    auto* otherColumn = new QVBoxLayout(m_otherBox);
    otherColumn->setContentsMargins(0, DS::Space::itemGap, 0, 0);
    // The example address is the field's placeholder, not its text.
    m_otherEmail = new FeedbackField(QString::fromLatin1(kExampleAddress), m_otherBox);
    m_otherEmail->setObjectName(QStringLiteral("otherEmail"));
    m_otherEmail->setAccessibleName(QStringLiteral("Email"));
    m_otherEmail->setText(fields.otherEmail);
    otherColumn->addWidget(m_otherEmail);
    column->addWidget(m_otherBox);
    connect(m_otherEmail, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_view.form().fields.otherEmail = text;
        m_view.changed();
    });

    column->addStretch(1);
    // The footer is added to outer, not column, so it sits below the scroll area and never scrolls
    // away.
    m_footer = view.makeFooter(this);
    outer->addWidget(m_footer);

    // Every edit of the form, from this column or elsewhere, redraws the whole column from the
    // fields.
    connect(&view, &FeedbackView::edited, this, &BugForm::refresh);
    refresh();
}

void BugForm::refresh()
{
    const FeedbackForm& form = m_view.form();
    const FeedbackForm::Fields& fields = form.fields;
    const bool idea = m_view.center().kind() == FeedbackKind::idea;
    const Texts words = texts(idea);
    m_heading->setText(words.heading);
    m_sentence->setText(words.sentence);
    m_title->setPlaceholderText(words.titlePlaceholder);
    m_text->setPlaceholder(words.detailsPlaceholder);
    m_bug->setSelected(!idea);
    m_idea->setSelected(idea);
    m_replyText->setText(QString::fromLatin1(fields.useOther ? kRepliesOther : kRepliesNowhere));
    m_replyToggle->setText(QString::fromLatin1(fields.useOther ? kUseNone : kUseAnother));
    m_replyToggle->updateGeometry();
    // Hidden, not cleared: the address comes back when the choice does.
    m_otherBox->setVisible(fields.useOther);
    // The field is reset only when it differs. Setting equal text would move the cursor to the end
    // while the user types in the middle.
    if (m_title->text() != fields.title)
        m_title->setText(fields.title);
    m_text->setText(fields.text);
    m_dropZone->refresh();
    // The send label comes from the kind. Send is enabled only when titleReady() holds. A missing
    // error becomes an empty string, which the footer hides. The last field is false here, which
    // keeps the "Cancel" wording.
    m_footer->setState({words.send, titleReady(fields.title), form.sending(), form.error().value_or(QString()), false});
}

void BugForm::showOtherEmail()
{
    // With screenshots attached the column is taller than the window: the field that just opened at its foot
    // is scrolled into view, once the column has its new height, and takes the keys.
    m_otherEmail->setFocus();
    // A zero-delay timer runs after the layout has handled the newly shown box, so the field's
    // position and the column's height are final when they are read.
    QTimer::singleShot(0, this, [this] {
        // This is the scroll area made by formColumns(), the only one under this form.
        auto* scroll = findChild<QScrollArea*>();
        if (!scroll || !scroll->widget())
            return;
        // The whole field: ensureWidgetVisible() would bring only its text cursor into view, leaving the rest
        // of the field under the footer.
        const QPoint centre = m_otherEmail->mapTo(scroll->widget(), m_otherEmail->rect().center());
        // The margins reach half the field's size past its centre, plus extra below. For example,
        // a 300×40 field gets 151 and 20 + itemGap, so all of the field and a gap under it land in
        // the viewport.
        scroll->ensureVisible(centre.x(), centre.y(), m_otherEmail->width() / 2 + 1,
                              m_otherEmail->height() / 2 + DS::Space::itemGap);
    });
}

void BugForm::keyPressEvent(QKeyEvent* event)
{
    // Paste outside the text fields attaches what the clipboard holds, as a drop would.
    if (event->matches(QKeySequence::Paste)) {
        if (const QMimeData* mime = QApplication::clipboard()->mimeData(); mime && ShotImages::offers(*mime))
            m_view.take(*mime);
        // Accepted even when the clipboard holds nothing attachable, so the key does not travel on
        // to the parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
