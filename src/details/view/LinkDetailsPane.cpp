#include "details/view/LinkDetailsPane.h"

#include "base/Defaults.h"
#include "base/HostText.h"
#include "base/Prefs.h"
#include "base/ShownText.h"
#include "design/AccessibleText.h"
#include "design/Duo.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/ConfirmBox.h"
#include "design/controls/DSButton.h"
#include "design/controls/ExpandableTitle.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/PlainButton.h"
#include "details/LinkDetailsText.h"
#include "details/view/NoteEditor.h"
#include "details/view/SummaryBox.h"
#include "linkactions/CopyLink.h"
#include "navigation/LibraryNav.h"
#include "store/LinkArchive.h"
#include "store/LinkEdits.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "widgets/Favicon.h"
#include "widgets/MoveToMenu.h"
#include "widgets/PreviewCard.h"
#include "widgets/TokenLabel.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const auto& kDetailsPane = DS::Style::detailsPane;

QFont uiFont(qreal size, QFont::Weight weight = QFont::Normal)
{
    return Fonts::rounded(size, weight);
}

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Later: the widget may be the one whose click or menu is being handled.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout())
            clear(inner);
        delete item;
    }
}

// Shown once the column is: neither it nor a container up to `top` was hidden on purpose. Widgets added
// to a shown column only appear at the next turn of the event loop, but count as shown here.
bool shownIn(const QWidget* widget, const QWidget* top)
{
    for (const QWidget* w = widget; w && w != top; w = w->parentWidget()) {
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    }
    return true;
}

TokenLabel* label(const QString& text, const QFont& f, ColorPair color, QWidget* parent)
{
    return new TokenLabel(text, f, color, parent);
}

TokenLabel::Shade shadeOf(ColorPair pair)
{
    return [pair](const Look& l) { return l(pair); };
}

// A section label: 18 above, 7 below.
void addSection(QVBoxLayout* layout, const QString& text, QWidget* parent)
{
    layout->addSpacing(DS::Space::groupGap);
    layout->addWidget(label(text, uiFont(DS::Type::label, QFont::DemiBold), DS::label, parent));
    layout->addSpacing(kDetailsPane.sectionBelow);
}

// An action tile with an icon or an application's image, a card fill and a border.
class IconButton : public QAbstractButton
{
public:
    IconButton(const QString& icon, TokenLabel::Shade shade, const QImage& image, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_shade(std::move(shade)), m_image(image)
    {
        setFixedSize(kDetailsPane.tileWidth, kDetailsPane.tileHeight);
        setCursor(Qt::PointingHandCursor);
    }

    // Set again for each link shown; the shade goes with the icon, so the same icon and image draw nothing anew.
    void setLook(const QString& icon, TokenLabel::Shade shade, const QImage& image)
    {
        const bool same = icon == m_icon && image.cacheKey() == m_image.cacheKey();
        m_icon = icon;
        m_shade = std::move(shade);
        m_image = image;
        if (!same)
            update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(look(DS::border), 1));
        painter.setBrush(look(DS::card));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::control - 0.5,
                                DS::Radius::control - 0.5);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look(isDown() ? DS::tilePressed : DS::tileHover));
            painter.drawRoundedRect(QRectF(rect()), DS::Radius::control, DS::Radius::control);
        }
        if (!m_image.isNull()) {
            painter.drawImage(centred(kDetailsPane.tileImage), m_image);
            return;
        }
        DuoIcon::shared().paint(painter, centred(kDetailsPane.tileIcon), m_icon, m_shade(look));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QRectF centred(double side) const { return {(width() - side) / 2.0, (height() - side) / 2.0, side, side}; }

    QString m_icon;
    TokenLabel::Shade m_shade;
    QImage m_image;
};

// The folder control: a card-coloured tile with the folder (or "Sorting…") and a caret, opening its menu.
class FolderButton : public QAbstractButton
{
public:
    FolderButton(const QString& icon, TokenLabel::Shade iconShade, const QString& text, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_shade(std::move(iconShade))
    {
        setText(text);
        setFixedHeight(kDetailsPane.controlHeight);
        setCursor(Qt::PointingHandCursor);
    }

    // The shade follows the icon and the folder named in the text, whose change draws the button anew.
    void setLook(const QString& icon, TokenLabel::Shade shade)
    {
        const bool same = icon == m_icon;
        m_icon = icon;
        m_shade = std::move(shade);
        if (!same)
            update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(look(DS::border), 1));
        painter.setBrush(look(DS::card));
        painter.drawRoundedRect(box, DS::Radius::control - 0.5, DS::Radius::control - 0.5);
        const double icon = kDetailsPane.controlIcon;
        const double caret = kDetailsPane.caret;
        DuoIcon::shared().paint(painter, QRectF(DS::Space::inset, (height() - icon) / 2.0, icon, icon), m_icon,
                                m_shade(look));
        const QFont f = uiFont(DS::Type::body, QFont::DemiBold);
        painter.setFont(f);
        painter.setPen(look(DS::ink));
        const double left = DS::Space::inset + icon + kDetailsPane.controlIconGap;
        const double right = width() - DS::Space::inset - caret - kDetailsPane.controlIconGap;
        painter.drawText(QRectF(left, 0, right - left, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(f).elidedText(ShownText::oneLine(text()), Qt::ElideRight, right - left));
        DuoIcon::shared().paint(painter,
                                QRectF(width() - DS::Space::inset - caret, (height() - caret) / 2.0, caret, caret),
                                QStringLiteral("caret-up-down-bold"), look(DS::muted));
    }

private:
    QString m_icon;
    TokenLabel::Shade m_shade;
};

// The note field's card: a rounded card-coloured tile with a border around the editor.
class NoteField : public QWidget
{
public:
    explicit NoteField(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(look(DS::border), 1));
        painter.setBrush(look(DS::card));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::control - 0.5,
                                DS::Radius::control - 0.5);
    }
};

// Where an archived link was: the archive icon and a text that wraps onto as many lines as it needs (a long
// folder name), on the soft fill, at least as high as the folder control. It takes no clicks.
class ArchiveBox : public QWidget
{
public:
    ArchiveBox(const QString& text, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(DS::Space::inset, DS::Space::controlGap, DS::Space::inset, DS::Space::controlGap);
        row->setSpacing(DS::Space::controlGap);
        const int side = int(kDetailsPane.controlIcon);
        auto* icon = new Duo(QStringLiteral("archive-duotone"), side, DS::muted, this);
        icon->setColor([](const Look& l) { return l.accent(); });
        icon->setFixedSize(side, side);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        m_words = new TokenLabel(text, uiFont(DS::Type::body, QFont::DemiBold), DS::ink, this);
        m_words->setWordWrap(true);
        row->addWidget(m_words, 1);
        setMinimumHeight(kDetailsPane.controlHeight);
    }

    void setText(const QString& text) { m_words->setText(text); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Look(this).soft());
        painter.drawRoundedRect(QRectF(rect()), DS::Radius::control, DS::Radius::control);
    }

private:
    TokenLabel* m_words;
};

// The key hints over the buttons: side by side, 14 points apart and centred, while both fit on one line;
// else one over the other, each centred (a long browser name ends in an ellipsis only when even a line of
// its own is too short).
class KeyHints : public QWidget
{
public:
    KeyHints(const QStringList& hints, QWidget* parent) : QWidget(parent)
    {
        for (const QString& hint : hints)
            m_hints << new TokenLabel(hint, uiFont(DS::Type::footnote), DS::muted, this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int line = m_hints.first()->sizeHint().height();
        return oneLine(width) ? line
                              : int(m_hints.size()) * (line + kDetailsPane.hintLineGap) - kDetailsPane.hintLineGap;
    }
    QSize sizeHint() const override { return {wanted(), heightForWidth(wanted())}; }
    QSize minimumSizeHint() const override { return {0, heightForWidth(0)}; }

    void setHints(const QStringList& hints)
    {
        // Set again at each change of the link shown: the same hints are neither measured nor placed again.
        bool changed = false;
        for (qsizetype i = 0; i < std::min(hints.size(), m_hints.size()); ++i) {
            changed |= m_hints.at(i)->text() != hints.at(i);
            m_hints.at(i)->setText(hints.at(i));
        }
        if (!changed)
            return;
        updateGeometry();
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        const int line = m_hints.first()->sizeHint().height();
        if (oneLine(width())) {
            int x = (width() - wanted()) / 2;
            for (TokenLabel* hint : m_hints) {
                hint->setGeometry(x, 0, hint->sizeHint().width(), line);
                x += hint->sizeHint().width() + kDetailsPane.hintGap;
            }
            return;
        }
        int y = 0;
        for (TokenLabel* hint : m_hints) {
            const int w = std::min(width(), hint->sizeHint().width());
            hint->setGeometry((width() - w) / 2, y, w, line);
            y += line + kDetailsPane.hintLineGap;
        }
    }
    int wanted() const
    {
        int w = -kDetailsPane.hintGap;
        for (const TokenLabel* hint : m_hints)
            w += hint->sizeHint().width() + kDetailsPane.hintGap;
        return w;
    }
    bool oneLine(int width) const { return wanted() <= width; }

    QList<TokenLabel*> m_hints;
};

// The header while previews are off: the site's icon beside its host and the link's status, then the title
// and the short address.
class PlainHeader : public QWidget
{
public:
    PlainHeader(SiteIconImages* icons, const ControlKit& kit, QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* top = new QHBoxLayout;
        top->setSpacing(DS::Space::inset);
        m_icon = new Favicon(icons, QString(), Favicon::Style{40, 20, DS::card, false}, this);
        top->addWidget(m_icon);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(1);
        m_host = label(QString(), uiFont(DS::Type::body, QFont::DemiBold), DS::ink, this);
        lines->addWidget(m_host);
        m_status = label(QString(), uiFont(DS::Type::label), DS::muted, this);
        lines->addWidget(m_status);
        top->addLayout(lines, 1);
        column->addLayout(top);
        column->addSpacing(DS::Space::sectionGap);
        m_title = new ExpandableTitle(QString(), kit, this);
        column->addWidget(m_title);
        column->addSpacing(DS::Space::labelGap);
        m_address = label(QString(), uiFont(DS::Type::label), DS::muted, this);
        m_address->setWordWrap(true);
        m_address->setMaximumHeight(3 * QFontMetrics(uiFont(DS::Type::label)).lineSpacing());
        column->addWidget(m_address);
    }

    void setLink(const SavedLink& link)
    {
        // Another link's title starts folded.
        if (link.id != m_id)
            m_title->setExpanded(false);
        m_id = link.id;
        m_icon->setUrl(link.url);
        m_host->setText(ShownText::oneLine(HostText::displayHost(link.url)));
        m_status->setText(ShownText::oneLine(LinkDetailsText::statusLine(link)));
        m_title->setText(ShownText::title(link.title, link.url));
        m_address->setText(ShownText::isolated(LinkDetailsText::shortAddress(link.url)));
    }

private:
    QUuid m_id;
    Favicon* m_icon;
    TokenLabel* m_host;
    TokenLabel* m_status;
    ExpandableTitle* m_title;
    TokenLabel* m_address;
};

} // namespace

LinkDetailsPane::LinkDetailsPane(const Services& services, const SavedLink& link, QWidget* parent)
    : QWidget(parent), m_services(services), m_link(link), m_draft(services.store, services.scheduler)
{
    setFixedWidth(kDetailsPane.width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, kDetailsPane.padY, 0, kDetailsPane.padY);
    outer->setSpacing(0);
    // A long summary or note scrolls the details; the actions stay at the bottom.
    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setAccessibleName(QStringLiteral("Link details"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    QPalette clear = scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kDetailsPane.padX, 0, kDetailsPane.padX, 0);
    column->setSpacing(0);

    m_plain = new QWidget(body);
    m_plainLayout = new QVBoxLayout(m_plain);
    m_plainLayout->setContentsMargins(0, 0, 0, 0);
    m_plainLayout->setSpacing(0);
    column->addWidget(m_plain);
    column->addSpacing(DS::Space::padding);
    m_summary =
        new SummaryBox(SummaryBox::Services{services.store, services.defaults, services.kit, services.modelAvailable,
                                            services.unavailableText, services.watchModel, services.waitForModel},
                       link, body);
    m_summary->setObjectName(QStringLiteral("summaryBox"));
    column->addWidget(m_summary);

    // The folder, or where an archived link was.
    auto* folder = new QWidget(body);
    auto* folderLayout = new QVBoxLayout(folder);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(0);
    addSection(folderLayout, QStringLiteral("Folder"), folder);
    m_archiveBox = new ArchiveBox(QString(), folder);
    folderLayout->addWidget(m_archiveBox);
    auto* folderButton = new FolderButton(
        QStringLiteral("folder-simple-duotone"), [](const Look& l) { return l(DS::muted); }, QString(), folder);
    m_folderButton = folderButton;
    // The menu is made as it opens, for the link shown and the folders there are then.
    connect(folderButton, &QAbstractButton::clicked, this, [this, folderButton] {
        delete m_folderMenu.data();
        m_folderMenu = new MoveToMenu(m_services.store, m_link, {}, folderButton);
        m_folderMenu->setObjectName(QStringLiteral("folderMenu"));
        m_folderMenu->popup(folderButton->mapToGlobal(QPoint(0, folderButton->height() + 4)));
    });
    folderLayout->addWidget(folderButton);
    column->addWidget(folder);

    auto* noteLabel = new QWidget(body);
    auto* noteLayout = new QVBoxLayout(noteLabel);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(0);
    addSection(noteLayout, QStringLiteral("Note"), noteLabel);
    column->addWidget(noteLabel);
    auto* field = new NoteField(body);
    auto* fieldLayout = new QVBoxLayout(field);
    fieldLayout->setContentsMargins(1, 0, 1, 0);
    m_note = new NoteEditor(field);
    m_note->setObjectName(QStringLiteral("noteEditor"));
    fieldLayout->addWidget(m_note);
    m_note->setPlaceholderText(QStringLiteral("Add a note…"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    m_note->setFont(uiFont(DS::Type::callout));
    m_note->setFrameShape(QFrame::NoFrame);
    m_note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the field wraps inside itself rather than running out of sight.
    m_note->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The field's card and border are painted by the column behind it; the text keeps 9 to 10 points off them.
    m_note->viewport()->setAutoFillBackground(false);
    m_note->setAttribute(Qt::WA_TranslucentBackground);
    m_note->document()->setDocumentMargin(9.5);
    m_note->setTabChangesFocus(true);
    // The field grows with its text from two lines to six, then scrolls.
    auto fit = [this] {
        const int line = QFontMetrics(m_note->font()).lineSpacing();
        // A plain text layout measures its document in lines.
        const int lines = std::clamp(int(m_note->document()->documentLayout()->documentSize().height()), 2, 6);
        m_note->setFixedHeight(std::max(kDetailsPane.noteMinHeight, lines * line + kDetailsPane.noteFrame));
    };
    connect(m_note->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, fit);
    fit();
    m_note->installEventFilter(this);
    column->addWidget(field);
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { m_draft.edit(m_note->text()); });
    auto* showAll = new PlainButton(QStringLiteral("Show all"), {.icon = {}}, body);
    showAll->setObjectName(QStringLiteral("showWholeNote"));
    connect(showAll, &QAbstractButton::clicked, this, [this] { loadNote(true); });
    m_showAll = showAll;
    column->addSpacing(DS::Space::itemGap);
    column->addWidget(showAll, 0, Qt::AlignLeft);

    m_details = new QWidget(body);
    m_detailsLayout = new QVBoxLayout(m_details);
    m_detailsLayout->setContentsMargins(0, 0, 0, 0);
    m_detailsLayout->setSpacing(DS::Space::itemGap);
    auto* section = new QVBoxLayout;
    section->setSpacing(0);
    addSection(section, QStringLiteral("Details"), m_details);
    m_detailsLayout->addLayout(section);
    column->addWidget(m_details);
    column->addStretch(1);
    outer->addSpacing(DS::Space::sectionGap);
    makeActions();
    outer->addWidget(m_actions);

    // Only a change of the link shown refreshes the details: another link's costs nothing here.
    connect(&services.store, &LinkStore::linksChanged, this, [this] {
        if (const SavedLink* now = m_services.store.find(m_link.id); now && *now != m_link)
            setLink(*now);
    });
    connect(&services.defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String("linkPreviews") || key == QLatin1String("autoSort") ||
            key == QLatin1String("archiveDays"))
            refresh();
    });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { m_draft.flush(); });
    setLink(link);
}

LinkDetailsPane::~LinkDetailsPane() = default;

void LinkDetailsPane::setLink(const SavedLink& link)
{
    const bool other = m_draft.link() != link.id;
    m_link = link;
    m_draft.show(link);
    if (other)
        loadNote(false);
    refresh();
    // Another link is read from its top.
    if (other)
        m_scroll->verticalScrollBar()->setValue(0);
}

void LinkDetailsPane::loadNote(bool whole)
{
    const quint64 load = ++m_noteLoad;
    // A whole note stopped half way in left its field without undo: the next note's field has it.
    m_note->document()->setUndoRedoEnabled(true);
    const QString& text = m_draft.text();
    const bool cut = !whole && text.size() > kNoteShownAtMost;
    // Loading a note is no edit of it.
    const QSignalBlocker blocker(m_note);
    if (!cut && text.size() > kNotePart) {
        m_note->setReadOnly(true);
        m_showAll->setVisible(false);
        m_note->setPlainText(QString());
        putWholeNote(text, 0, load);
        return;
    }
    if (cut) {
        qsizetype end = kNoteShownAtMost;
        if (text.at(end - 1).isHighSurrogate())
            --end;
        // A word longer than many lines is wrapped anywhere, at a cost that grows with the square of its length:
        // the beginning stops a few lines into such a word.
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, QStringView(text).left(end));
        for (qsizetype from = 0, to = breaks.toNextBoundary(); to >= 0; from = to, to = breaks.toNextBoundary()) {
            if (to - from > kWordShownAtMost) {
                end = from + kWordShownAtMost;
                if (text.at(end - 1).isHighSurrogate())
                    --end;
                break;
            }
        }
        m_note->setPlainText(text.left(end) + QStringLiteral("…"));
    } else if (text.isEmpty() && m_note->document()->isEmpty()) {
        // Most links have no note: emptying an empty field again would tell a screen reader of a change for each
        // link the selection passes. Its undo steps are the other link's, though.
        m_note->document()->clearUndoRedoStacks();
    } else {
        m_note->setPlainText(text);
    }
    m_note->setReadOnly(cut);
    m_showAll->setVisible(cut);
}

void LinkDetailsPane::putWholeNote(const QString& text, qsizetype from, quint64 load)
{
    if (load != m_noteLoad)
        return;
    QTextDocument* document = m_note->document();
    qsizetype end = from;
    {
        const QSignalBlocker blocker(m_note);
        document->setUndoRedoEnabled(false);
        // The click's own turn shows the first piece at once; each later one fills the field for a part of a frame.
        end = m_note->appendFor(text, from, from == 0 ? std::chrono::milliseconds(0) : kNoteTurn);
    }
    if (end < text.size()) {
        QTimer::singleShot(0, this, [this, text, end, load] { putWholeNote(text, end, load); });
        return;
    }
    // An undo step could not tell the seams of a long word's blocks from line breaks.
    document->setUndoRedoEnabled(!m_note->split());
    m_note->setReadOnly(false);
}

void LinkDetailsPane::refresh()
{
    fillHeader();
    m_summary->setLink(m_link);
    fillFolder();
    fillDetails();
    fillActions();
    QPalette palette = m_note->palette();
    const Look look(this);
    palette.setColor(QPalette::Text, look(DS::body));
    palette.setColor(QPalette::PlaceholderText, look(DS::muted));
    palette.setColor(QPalette::Base, Qt::transparent);
    m_note->setPalette(palette);
    // Tab goes through the controls as they stand, top to bottom, a header made anew included.
    KeyActivation::orderByLayout(this);
    // The parts draw again what changed in them; the column's own background shows nothing of the link.
}

void LinkDetailsPane::fillHeader()
{
    // The parts stay from link to link; only turning previews on or off makes the header anew.
    const bool previews = Prefs::linkPreviews(m_services.defaults);
    if (previews && !m_card) {
        clear(m_plainLayout);
        m_plainHeader = nullptr;
        m_card = new PreviewCard(PreviewCard::Services{m_services.store, m_services.kit, m_services.previews,
                                                       m_services.images, m_services.icons},
                                 m_link, m_plain);
        m_card->setObjectName(QStringLiteral("previewCard"));
        m_plainLayout->addWidget(m_card);
    } else if (!previews && !m_plainHeader) {
        clear(m_plainLayout);
        m_card = nullptr;
        m_plainHeader = new PlainHeader(m_services.icons, m_services.kit, m_plain);
        m_plainLayout->addWidget(m_plainHeader);
    }
    if (m_card)
        m_card->setLink(m_link);
    else
        static_cast<PlainHeader*>(m_plainHeader)->setLink(m_link);
}

void LinkDetailsPane::fillFolder()
{
    const bool archived = m_link.archivedAt.has_value();
    m_archiveBox->setVisible(archived);
    m_folderButton->setVisible(!archived);
    if (archived) {
        static_cast<ArchiveBox*>(m_archiveBox)->setText(ShownText::oneLine(LinkDetailsText::archiveText(m_link)));
        return;
    }
    const bool sorting = m_link.isSorting(Prefs::autoSort(m_services.defaults));
    const QString folder = m_link.folder;
    TokenLabel::Shade shade = sorting ? TokenLabel::Shade([](const Look& l) { return l.accent(); })
                                      : TokenLabel::Shade([folder](const Look& l) { return l.folder(folder); });
    static_cast<FolderButton*>(m_folderButton)
        ->setLook(sorting ? QStringLiteral("sparkle-duotone") : QStringLiteral("folder-simple-duotone"), shade);
    m_folderButton->setText(LinkDetailsText::folderText(m_link, Prefs::autoSort(m_services.defaults)));
}

void LinkDetailsPane::fillDetails()
{
    const QList<LinkDetailsText::DetailRow> rows =
        LinkDetailsText::detailRows(m_link, Prefs::archiveDays(m_services.defaults));
    while (m_detailRows.size() < rows.size()) {
        auto* line = new QHBoxLayout;
        auto* name = label(QString(), uiFont(DS::Type::callout), DS::muted, m_details);
        line->addWidget(name);
        line->addStretch(1);
        auto* value = label(QString(), uiFont(DS::Type::callout), DS::ink, m_details);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(value);
        m_detailsLayout->addLayout(line);
        m_detailRows.append(std::pair{name, value});
    }
    for (qsizetype i = 0; i < m_detailRows.size(); ++i) {
        const auto [name, value] = m_detailRows.at(i);
        const bool shown = i < rows.size();
        name->setVisible(shown);
        value->setVisible(shown);
        if (!shown)
            continue;
        name->setText(rows.at(i).name);
        value->setText(ShownText::oneLine(rows.at(i).value));
    }
}

void LinkDetailsPane::makeActions()
{
    m_actions = new QWidget(this);
    auto* actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(DS::Space::inset);
    m_actions->setContentsMargins(kDetailsPane.padX, 0, kDetailsPane.padX, 0);

    // An archived link's: Restore and a delete that asks first.
    m_archivedActions = new QWidget(m_actions);
    auto* archived = new QHBoxLayout(m_archivedActions);
    archived->setContentsMargins(0, 0, 0, 0);
    archived->setSpacing(DS::Space::controlGap);
    auto* restore = new DSButton(QStringLiteral("Restore"), QStringLiteral("arrow-counter-clockwise-duotone"), true,
                                 true, m_services.kit, m_archivedActions);
    connect(restore, &QAbstractButton::clicked, this,
            [this] { m_services.store.linkArchive().restore(m_link, false); });
    archived->addWidget(restore, 1);
    auto* remove = new IconButton(QStringLiteral("trash-duotone"), shadeOf(DS::danger), {}, m_archivedActions);
    remove->setToolTip(QStringLiteral("Delete forever"));
    remove->setAccessibleName(QStringLiteral("Delete forever"));
    connect(remove, &QAbstractButton::clicked, this, &LinkDetailsPane::deleteForever);
    archived->addWidget(remove);
    actions->addWidget(m_archivedActions);

    // An active link's: the keys, Read, Open, Copy, Pin and Move to Archive.
    m_keyHints = new KeyHints({QStringLiteral("Space read"), QString()}, m_actions);
    actions->addWidget(m_keyHints);
    m_activeActions = new QWidget(m_actions);
    auto* row = new QHBoxLayout(m_activeActions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DS::Space::controlGap);
    auto* read = new DSButton(QStringLiteral("Read"), QStringLiteral("book-open-duotone"), true, true, m_services.kit,
                              m_activeActions);
    connect(read, &QAbstractButton::clicked, this, [this] { m_services.nav.setViewing(m_link.id); });
    row->addWidget(read, 1);
    m_open = new IconButton(QStringLiteral("arrow-square-out-duotone"), shadeOf(DS::text), {}, m_activeActions);
    connect(m_open, &QAbstractButton::clicked, this, [this] { m_services.store.edits().open(m_link); });
    row->addWidget(m_open);
    auto* copy = new IconButton(QStringLiteral("copy-duotone"), shadeOf(DS::text), {}, m_activeActions);
    copy->setToolTip(QStringLiteral("Copy link"));
    copy->setAccessibleName(QStringLiteral("Copy link"));
    connect(copy, &QAbstractButton::clicked, this,
            [this] { copyLink(m_link, m_services.pasteboard, m_services.notice); });
    row->addWidget(copy);
    m_pin = new IconButton(QStringLiteral("push-pin-duotone"), shadeOf(DS::text), {}, m_activeActions);
    connect(m_pin, &QAbstractButton::clicked, this, [this] { m_services.store.pins().togglePin(m_link); });
    row->addWidget(m_pin);
    auto* archive = new IconButton(QStringLiteral("trash-duotone"), shadeOf(DS::text), {}, m_activeActions);
    archive->setToolTip(QStringLiteral("Move to Archive"));
    archive->setAccessibleName(QStringLiteral("Move to Archive"));
    connect(archive, &QAbstractButton::clicked, this, [this] { m_services.store.linkArchive().archive(m_link); });
    row->addWidget(archive);
    actions->addWidget(m_activeActions);
}

void LinkDetailsPane::fillActions()
{
    const SavedLink& link = m_link;
    const bool archived = link.archivedAt.has_value();
    // The keyboard on an action that goes (Move to Archive, Restore) goes on to the first of those that come.
    QWidget* leaving = archived ? m_activeActions : m_archivedActions;
    const bool focusLeaves = leaving->isVisible() && leaving->isAncestorOf(QApplication::focusWidget());
    m_archivedActions->setVisible(archived);
    m_keyHints->setVisible(!archived);
    m_activeActions->setVisible(!archived);
    if (focusLeaves)
        (archived ? m_archivedActions : m_activeActions)->findChild<QAbstractButton*>()->setFocus(Qt::OtherFocusReason);
    if (archived)
        return;
    static_cast<KeyHints*>(m_keyHints)
        ->setHints({QStringLiteral("Space read"), ShownText::oneLine(LinkDetailsText::openKeys() + QLatin1Char(' ') +
                                                                     LinkDetailsText::openHint(link))});
    const QImage appIcon = link.sourceID && m_services.appIcon ? m_services.appIcon(*link.sourceID) : QImage();
    static_cast<IconButton*>(m_open)->setLook(QStringLiteral("arrow-square-out-duotone"), shadeOf(DS::text), appIcon);
    m_open->setToolTip(LinkDetailsText::openTooltip(link));
    AccessibleText::setName(m_open, QStringLiteral("Open in ") + LinkDetailsText::sourceName(link));
    if (link.pin)
        static_cast<IconButton*>(m_pin)->setLook(QStringLiteral("push-pin-fill"),
                                                 [](const Look& l) { return l.accent(); }, {});
    else
        static_cast<IconButton*>(m_pin)->setLook(QStringLiteral("push-pin-duotone"), shadeOf(DS::text), {});
    m_pin->setToolTip(LinkDetailsText::pinTooltip(link));
    // The help without its keys: "Pin to favorites", "Unpin".
    AccessibleText::setName(m_pin, link.pin ? QStringLiteral("Unpin") : QStringLiteral("Pin to favorites"));
}

void LinkDetailsPane::deleteForever()
{
    const SavedLink link = m_link;
    if (!ask(QString::fromLatin1(LinkDetailsText::kDeleteTitle), LinkDetailsText::deleteMessage(link),
             QString::fromLatin1(LinkDetailsText::kDeleteAction)))
        return;
    // Deleted only if it is still in the Archive: it may have been restored while the question was open.
    const SavedLink* now = m_services.store.find(link.id);
    if (!now || !now->archivedAt)
        return;
    m_services.store.linkArchive().deleteLink(*now);
    m_services.notice.show(QStringLiteral("trash-duotone"), QString::fromLatin1(LinkDetailsText::kDeletedNotice), {});
}

bool LinkDetailsPane::ask(const QString& title, const QString& message, const QString& action)
{
    if (m_services.confirm)
        return m_services.confirm(title, message, action);
    return ConfirmBox::ask(this, title, message, action);
}

QStringList LinkDetailsPane::texts() const
{
    QStringList out;
    for (const TokenLabel* l : findChildren<TokenLabel*>()) {
        // As read: the marks that isolate a value draw nothing.
        if (shownIn(l, this) && !l->text().isEmpty())
            out << QString(l->text()).remove(QChar(0x2068)).remove(QChar(0x2069));
    }
    for (const QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (shownIn(b, this) && !b->text().isEmpty())
            out << b->text();
    }
    return out;
}

QAbstractButton* LinkDetailsPane::button(const QString& tooltipOrTitle) const
{
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (shownIn(b, this) && (b->toolTip() == tooltipOrTitle || b->text() == tooltipOrTitle))
            return b;
    }
    return nullptr;
}

bool LinkDetailsPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_note && event->type() == QEvent::FocusOut)
        m_draft.flush();
    return QWidget::eventFilter(watched, event);
}

void LinkDetailsPane::hideEvent(QHideEvent* event)
{
    m_draft.flush();
    QWidget::hideEvent(event);
}

void LinkDetailsPane::paintEvent(QPaintEvent*)
{
    const Look look(this);
    QPainter painter(this);
    painter.fillRect(rect(), look(DS::panel));
    painter.fillRect(QRectF(0, 0, 1, height()), look(DS::line));
}
