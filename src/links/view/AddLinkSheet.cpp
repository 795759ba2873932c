/*
 * Builds the add-a-link sheet and keeps its field, save button and help line in step with two
 * pieces of state: whether a save is running, and the store's last message. Each change of the
 * field clears the message and calls refresh, which relabels and enables the button, rewrites the
 * help line and repaints. paintEvent then draws the field's card with the message's presence
 * passed on. save hands the field text to the adder and waits for its answer, which goes through a
 * QPointer so that a sheet already destroyed is left untouched.
 */
#include "links/view/AddLinkSheet.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"
#include "design/controls/RowPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr const auto& kAddLinkSheet = DS::Style::addLinkSheet;

QFont sized(double size)
{
    QFont font;
    Fonts::setSize(font, size);
    return font;
}

// Strips spaces and tabs from both ends, unlike QString::trimmed, which also drops newlines and
// other whitespace; "  \t" gives an empty string, so the save button stays off.
QString trimmedOfBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

AddLinkSheet::AddLinkSheet(Adder adder, const QString& clipboardText, const QString& shortcut, const ControlKit& kit,
                           QWidget* parent)
    : Sheet(parent), m_adder(std::move(adder)), m_shortcut(shortcut), m_field(new QLineEdit(this)),
      m_help(new QLabel(this)), m_cancel(new DSButton(QStringLiteral("Cancel"), QString(), false, false, kit, this)),
      m_save(new DSButton(QStringLiteral("Save link"), QStringLiteral("hand-grabbing-duotone"), true, false, kit, this))
{
    setWindowTitle(QStringLiteral("Add a link"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_field->setObjectName(QStringLiteral("addressField"));
    setFixedWidth(kWidth);

    auto* title = new QLabel(QStringLiteral("Add a link"), this);
    title->setFont(Fonts::wordmark(DS::Type::largeTitle));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, Look(this)(DS::ink));
    title->setPalette(titlePalette);
    auto* intro =
        new QLabel(QStringLiteral("Paste a web address. Brambin fetches its title and files it for you."), this);
    intro->setFont(sized(DS::Type::body));
    intro->setWordWrap(true);
    QPalette introPalette = intro->palette();
    introPalette.setColor(QPalette::WindowText, Look(this)(DS::body));
    intro->setPalette(introPalette);
    // Plain text, so a store message or a shortcut holding < or & shows as written and is not read
    // as rich text.
    for (QLabel* label : {title, intro, m_help})
        label->setTextFormat(Qt::PlainText);

    m_field->setPlaceholderText(QStringLiteral("https://"));
    m_field->setAccessibleName(QStringLiteral("Address"));
    m_field->setFont(sized(DS::Type::headline));
    m_field->setFrame(false);
    m_field->setFixedHeight(kAddLinkSheet.fieldHeight);
    m_field->setTextMargins(10, 0, 10, 0);
    // The sheet draws the field's card and border under the line edit.
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, Look(this)(DS::ink));
    m_field->setPalette(fieldPalette);
    m_help->setFont(sized(DS::Type::label));
    m_help->setMinimumHeight(16);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_help->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(DS::Space::controlGap);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kAddLinkSheet.padding, kAddLinkSheet.padding, kAddLinkSheet.padding,
                               kAddLinkSheet.padding);
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(DS::Space::labelGap);
    column->addWidget(intro);
    column->addSpacing(DS::Space::titleGap);
    column->addWidget(m_field);
    column->addSpacing(DS::Space::itemGap);
    column->addWidget(m_help);
    column->addSpacing(DS::Space::sectionGap);
    column->addLayout(buttons);

    // Typing drops the last refusal at once, so the help line goes back from the message to the
    // tip.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_problem.reset();
        refresh();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &AddLinkSheet::save);
    connect(m_save, &QAbstractButton::clicked, this, &AddLinkSheet::save);
    connect(m_cancel, &QAbstractButton::clicked, this, &Sheet::reject);
    // Return belongs to the field; the dialog's own default button would close the sheet.
    m_save->setFocusPolicy(Qt::NoFocus);

    // Set after the connections, so the textChanged handler can run; the refresh after it sets the
    // button and help line whether or not the text changed.
    m_field->setText(addressFrom(clipboardText));
    refresh();
}

QString AddLinkSheet::addressFrom(const QString& clipboardText)
{
    const QString text = clipboardText.trimmed();
    if (!text.startsWith(QLatin1String("http")) || text.contains(QLatin1Char(' ')))
        return {};
    return text;
}

QString AddLinkSheet::helpText() const
{
    if (m_problem)
        return *m_problem;
    return QStringLiteral("Tip: next time, just press ") + m_shortcut + QStringLiteral(" in your browser.");
}

void AddLinkSheet::save()
{
    // A running save, a blank-only field or a missing adder make Return and the button do nothing;
    // the text passed on is the field's, untrimmed.
    if (m_saving || trimmedOfBlanks(m_field->text()).isEmpty() || !m_adder)
        return;
    // Set before the adder is called, so an answer given at once inside the call clears the flag
    // again rather than being overwritten after it.
    m_saving = true;
    refresh();
    // The answer may come after the sheet is gone (Escape while saving): it then touches nothing.
    QPointer<AddLinkSheet> self(this);
    m_adder(m_field->text(), [self](std::optional<QString> message) {
        if (!self)
            return;
        self->m_problem = message;
        self->m_saving = false;
        self->refresh();
        // No message means the link was saved, and the sheet closes after the refresh; a message
        // keeps it open for the user to change the text.
        if (!message)
            self->accept();
    });
}

void AddLinkSheet::refresh()
{
    m_save->setText(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save link"));
    // Disabled while saving or with a blank field; updateGeometry tells the layout the label's
    // size may have changed between "Saving…" and "Save link".
    m_save->setEnabled(!m_saving && !trimmedOfBlanks(m_field->text()).isEmpty());
    m_save->updateGeometry();
    m_help->setText(helpText());
    QPalette palette = m_help->palette();
    const Look look(this);
    palette.setColor(QPalette::WindowText, m_problem ? look(DS::danger) : look(DS::muted));
    m_help->setPalette(palette);
    update();
}

void AddLinkSheet::showEvent(QShowEvent* event)
{
    Sheet::showEvent(event);
    // The sheet opens on the address. Taken as it shows, not as it is made: by then the window knows where its
    // focus was, to give it back after.
    m_field->setFocus(Qt::OtherFocusReason);
}

void AddLinkSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    // The panel first, then the field's card over it around the line edit, whose own base is
    // transparent.
    paintPanel(painter, look);
    RowPaint::sheetField(painter, m_field->geometry(), kAddLinkSheet.fieldRadius, m_problem.has_value(), 1.5, look);
}
