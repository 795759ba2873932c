/*
 * Runs the sheet that creates or edits one folder, working on a FolderDraft built from the store
 * and the original name. Every edit goes into the draft first; changed() then re-enables the
 * primary button from the draft's verdict and calls place(), which lays out the child widgets and
 * records the y positions and frames that paintEvent uses for the title, preview card, labels,
 * field frames and footnotes. Choosing a colour starts a fade from the paint on screen to the new
 * one, driven by m_mix and its FrameTicker. The fade reaches the FolderGraphic only from
 * paintEvent, and only when the mix value has moved.
 */
#include "folders/view/FolderEditor.h"

#include "design/ControlStyles.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"
#include "design/controls/RowPaint.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "folders/view/FolderGraphic.h"
#include "motion/Motion.h"
#include "store/LinkStore.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

constexpr const auto& kFolderEditor = DS::Style::folderEditor;
// Width of the single column every row uses: the sheet width less the padding on both sides.
constexpr double kContent = kFolderEditor.width - 2 * kFolderEditor.padding;

// Shown in the preview card whenever the trimmed name is empty.
const QString kUntitled = QStringLiteral("Untitled");

// Starts from the widget's own font, so family and font changes carry over, and sets only size and
// weight.
QFont uiFont(const QWidget* widget, double size, QFont::Weight weight = QFont::Normal)
{
    QFont font = widget->font();
    Fonts::setSize(font, size);
    font.setWeight(weight);
    return font;
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

// Each half of the pair moved `t` of the way from `a` to `b`, by the design's one colour mix.
ColorPair mixed(const ColorPair& a, const ColorPair& b, double t)
{
    const QColor dark = RowPaint::mix(a.resolve(ColorScheme::Dark), b.resolve(ColorScheme::Dark), t);
    const QColor light = RowPaint::mix(a.resolve(ColorScheme::Light), b.resolve(ColorScheme::Light), t);
    // rgb() packs alpha into the top byte, so the mask keeps the 24 colour bits and each scheme's
    // alpha travels separately as a float.
    return {quint32(dark.rgb() & 0xFFFFFFu), quint32(light.rgb() & 0xFFFFFFu), float(dark.alphaF()),
            float(light.alphaF())};
}

QString capitalised(const QString& text)
{
    // Upper-cases only the first character and leaves the rest as it is; an empty string comes
    // back unchanged.
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// One colour of the row: a gradient disc in the folder colour, with the check and the accent ring when chosen.
class Swatch final : public QAbstractButton
{
public:
    Swatch(FolderColor color, QWidget* parent) : QAbstractButton(parent), m_color(color)
    {
        // The capitalised colour name serves as tooltip, accessible name and, after "swatch:",
        // object name.
        setToolTip(capitalised(FolderColors::name(color)));
        setAccessibleName(toolTip());
        setObjectName(QStringLiteral("swatch:") + toolTip());
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // The widget is square: the disc plus swatchPad on every side, which leaves room around
        // the disc for the selection ring.
        setFixedSize(int(kFolderEditor.swatch + 2 * kFolderEditor.swatchPad),
                     int(kFolderEditor.swatch + 2 * kFolderEditor.swatchPad));
    }

protected:
    bool hitButton(const QPoint& pos) const override
    {
        // Clicks count only inside the circle inscribed in the square widget, so its corners do
        // not select the colour.
        const QPointF centre = QRectF(rect()).center();
        const QPointF d = QPointF(pos) - centre;
        return d.x() * d.x() + d.y() * d.y() <= (width() / 2.0) * (width() / 2.0);
    }

    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        const FolderPaint paint = FolderPaints::paint(m_color);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The disc sits swatchPad in from the widget's edges, matching the fixed size set in the
        // constructor.
        const QRectF disc(kFolderEditor.swatchPad, kFolderEditor.swatchPad, kFolderEditor.swatch, kFolderEditor.swatch);
        QLinearGradient gradient(disc.topLeft(), disc.bottomLeft());
        gradient.setColorAt(0, look(paint.front));
        gradient.setColorAt(1, look(paint.back));
        painter.setBrush(gradient);
        painter.setPen(QPen(look(paint.back), 1));
        // Inset by half a pixel so the 1-point outline falls inside the disc's bounds.
        painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
        // Unchecked swatches stop here; only the chosen one gets the check mark and the accent
        // ring.
        if (!isChecked())
            return;
        DuoIcon::shared().paint(
            painter,
            QRectF(disc.center() - QPointF(kFolderEditor.swatchCheck / 2, kFolderEditor.swatchCheck / 2),
                   QSizeF(kFolderEditor.swatchCheck, kFolderEditor.swatchCheck)),
            QStringLiteral("check-bold"), look(FolderPaints::icon(m_color)));
        painter.setBrush(Qt::NoBrush);
        const double ring = kFolderEditor.swatchRing;
        painter.setPen(QPen(look.accent(), ring));
        // The ring follows the widget's whole square, pulled in by half its width so none of the
        // stroke is clipped at the edge.
        painter.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }

private:
    FolderColor m_color;
};

// The editor's Delete: the trash icon and the word in the danger red, without a button face.
class DeleteButton final : public QAbstractButton
{
public:
    explicit DeleteButton(QWidget* parent) : QAbstractButton(parent)
    {
        setText(QStringLiteral("Delete"));
        setToolTip(QStringLiteral("Delete this folder"));
        setCursor(Qt::PointingHandCursor);
        const QFontMetricsF metrics(uiFont(this, DS::Type::body, QFont::DemiBold));
        // Width is the icon, its gap and the measured text, rounded up so the last glyph is not
        // clipped.
        setFixedSize(int(std::ceil(kTextLeft + metrics.horizontalAdvance(text()))), kFolderEditor.deleteHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        const QColor red = look(DS::danger);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr double kIcon = kFolderEditor.deleteIcon;
        // The icon sits at the left edge, centred vertically; the text starts at kTextLeft.
        DuoIcon::shared().paint(painter, QRectF(0, (height() - kIcon) / 2.0, kIcon, kIcon),
                                QStringLiteral("trash-duotone"), red);
        painter.setPen(red);
        painter.setFont(uiFont(this, DS::Type::body, QFont::DemiBold));
        painter.drawText(QRectF(kTextLeft, 0, width() - kTextLeft, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    static constexpr double kTextLeft = kFolderEditor.deleteIcon + kFolderEditor.deleteIconGap;
};

} // namespace

// m_fromPaint and m_toPaint both begin as the draft colour's paint. The FrameTicker gets a
// predicate that reports whether m_mix is still moving.
FolderEditor::FolderEditor(LinkStore& store, const std::optional<QString>& original, Callbacks callbacks,
                           const ControlKit& kit, SiteIconImages* icons, QWidget* parent)
    : Sheet(parent), m_draft(store, original), m_callbacks(std::move(callbacks)), m_kit(kit),
      m_fromPaint(FolderPaints::paint(m_draft.color())), m_toPaint(m_fromPaint), m_mix(kit.clock, 1),
      m_ticker(new FrameTicker(this, this, [this] { return m_mix.moving(); }))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The same new/edit choice picks the painted title in paintEvent and the primary button's
    // text.
    setWindowTitle(m_draft.isNew() ? QStringLiteral("New folder") : QStringLiteral("Edit folder"));

    m_graphic = new FolderGraphic(kit, icons, this);
    m_graphic->setPeek(m_draft.peek());
    // The preview does not take the mouse; clicks pass through to the sheet under it.
    m_graphic->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setFrame(false);
    m_name->setPlaceholderText(QStringLiteral("Folder name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setText(m_draft.name());
    m_name->setFont(uiFont(this, DS::Type::body));
    m_name->setAttribute(Qt::WA_TranslucentBackground);
    // Every keystroke updates the draft and runs changed(), since the name decides whether saving
    // is allowed and whether the problem line shows.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.setName(text);
        changed();
    });
    // Return tries to save; save() does nothing while the draft refuses, so the sheet stays open.
    connect(m_name, &QLineEdit::returnPressed, this, &FolderEditor::save);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("noteField"));
    m_note->setFrameShape(QFrame::NoFrame);
    m_note->setPlaceholderText(QStringLiteral("e.g. UI inspiration, fonts, Figma files"));
    m_note->setAccessibleName(QStringLiteral("What goes here"));
    m_note->setPlainText(m_draft.note());
    m_note->setFont(uiFont(this, DS::Type::body));
    m_note->setTabChangesFocus(true);
    m_note->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->document()->setDocumentMargin(0);
    m_note->viewport()->setAutoFillBackground(false);
    // Note edits only relayout, so the frame can grow from two lines to three; they never touch
    // the primary button's enabled state.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        m_draft.setNote(m_note->toPlainText());
        place();
    });

    // Swatches are appended in FolderColors::kAll order, and chooseColor relies on that order to
    // tick the right one.
    for (FolderColor color : FolderColors::kAll) {
        auto* swatch = new Swatch(color, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, color] { chooseColor(color); });
        m_swatches.append(swatch);
    }

    // Only an existing folder can be deleted, so m_delete stays null for a new one and place()
    // skips it.
    if (!m_draft.isNew()) {
        m_delete = new DeleteButton(this);
        m_delete->setObjectName(QStringLiteral("deleteButton"));
        connect(m_delete, &QAbstractButton::clicked, this, [this] {
            // The name and the callback are copied before close(), because the sheet deletes
            // itself on close and onDelete must run after the sheet has closed.
            const QString name = *m_draft.original();
            const auto onDelete = m_callbacks.onDelete;
            close();
            if (onDelete)
                onDelete(name);
        });
    }
    m_cancel = new DSButton(QStringLiteral("Cancel"), {}, false, false, kit, this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QAbstractButton::clicked, this, &Sheet::reject);
    m_primary = new DSButton(m_draft.isNew() ? QStringLiteral("Create folder") : QStringLiteral("Save"), {}, true,
                             false, kit, this);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    connect(m_primary, &QAbstractButton::clicked, this, &FolderEditor::save);

    // Runs only after every widget exists, because chooseColor needs the swatches, graphic and
    // ticker, and changed() moves all of them through place().
    applyLook();
    chooseColor(m_draft.color());
    changed();
}

FolderEditor::~FolderEditor() = default;

QString FolderEditor::previewName() const
{
    // The preview uses the trimmed name, so a name of only spaces still shows the placeholder.
    const QString name = m_draft.trimmedName();
    return name.isEmpty() ? kUntitled : name;
}

void FolderEditor::save()
{
    // A nullopt from the draft means it would not store; the sheet then stays open with its
    // problem showing.
    const std::optional<QString> name = m_draft.save();
    if (!name)
        return;
    // onSaved runs before accept(), while the sheet is still open.
    if (m_callbacks.onSaved)
        m_callbacks.onSaved(*name);
    accept();
}

void FolderEditor::changed()
{
    // A disabled DSButton draws itself at 0.45.
    m_primary->setEnabled(m_draft.canSave());
    // The problem line under the name appears and disappears with the name, which changes the
    // height of the layout.
    place();
}

void FolderEditor::chooseColor(FolderColor color)
{
    m_draft.setColor(color);
    // Each swatch is ticked by comparing its index in kAll with the chosen colour, so exactly one
    // is checked.
    for (qsizetype i = 0; i < m_swatches.size(); ++i)
        m_swatches.at(i)->setChecked(FolderColors::kAll.at(size_t(i)) == color);
    const FolderPaint target = FolderPaints::paint(color);
    // The fade starts from the paint on screen, not the last target, so a colour picked mid-fade
    // continues smoothly without jumping back.
    m_fromPaint = shownPaint();
    m_toPaint = target;
    m_mix.set(0);
    // With reduced motion the mix jumps straight to 1 and the new colour shows at once.
    if (m_kit.motion.reduced())
        m_mix.set(1);
    else
        m_mix.animate(1, Motion::easeOut(kFolderEditor.colorMix));
    // The graphic gets the current paint now and m_paintedMix is updated to match, so paintEvent
    // pushes a new paint only after the tween moves.
    m_paintedMix = m_mix.value();
    m_graphic->setPaint(shownPaint());
    m_ticker->kick();
}

FolderPaint FolderEditor::shownPaint() const
{
    // t 0 gives m_fromPaint, 1 gives m_toPaint; at 0.5 each of back, front and front2 sits halfway
    // between the old and the new colour.
    const double t = m_mix.value();
    return {mixed(m_fromPaint.back, m_toPaint.back, t), mixed(m_fromPaint.front, m_toPaint.front, t),
            mixed(m_fromPaint.front2, m_toPaint.front2, t)};
}

// Lays the sheet out from the top, as one column: every y below is where the next piece starts.
void FolderEditor::place()
{
    const double x = kFolderEditor.padding;
    double y = kFolderEditor.padding;
    // The title line and the subtitle below it are drawn in paintEvent; only their y positions are
    // kept here.
    y += lineHeight(Fonts::rounded(DS::Type::title, QFont::Black));
    m_subtitleY = y + kFolderEditor.subtitleGap;
    y = m_subtitleY + lineHeight(uiFont(this, DS::Type::callout));

    const double nameLine = lineHeight(Fonts::rounded(DS::Type::title3, QFont::Black));
    constexpr double kCardPad = kFolderEditor.cardPadY;
    // The preview card holds, from the top, padding, the artwork, a gap, one name line and padding
    // again.
    m_card = QRectF(x, y + kFolderEditor.cardTop, kContent,
                    kCardPad + FolderGraphic::kSize.height() + kFolderEditor.cardNameGap + nameLine + kCardPad);
    // The artwork is centred horizontally in the card and truncated to whole pixels for
    // setGeometry.
    m_graphic->setGeometry(int(m_card.center().x() - FolderGraphic::kSize.width() / 2), int(m_card.top() + kCardPad),
                           int(FolderGraphic::kSize.width()), int(FolderGraphic::kSize.height()));
    m_previewNameY = m_card.top() + kCardPad + FolderGraphic::kSize.height() + kFolderEditor.cardNameGap;
    y = m_card.bottom();

    const double label = lineHeight(uiFont(this, DS::Type::label, QFont::DemiBold));
    m_labels.clear();
    // Each call records one label at labelTop below the current y, then moves y past the label and
    // its gap to where the field begins.
    const auto field = [&](const QString& text) {
        m_labels.append({y + kFolderEditor.labelTop, text});
        y += kFolderEditor.labelTop + label + kFolderEditor.labelGap;
    };

    field(QStringLiteral("Name"));
    m_nameFrame = QRectF(x, std::round(y), kContent, kFolderEditor.fieldHeight); // whole pixels keep the border crisp
    m_name->setGeometry(m_nameFrame.adjusted(kFolderEditor.fieldPadX, 0, -kFolderEditor.fieldPadX, 0).toRect());
    y = m_nameFrame.bottom();
    // Room for the problem line is kept only while a problem shows, so the sheet grows and shrinks
    // with it.
    if (problemShown()) {
        m_problemY = y + kFolderEditor.belowGap;
        y = m_problemY + lineHeight(uiFont(this, DS::Type::footnote));
    }

    field(QStringLiteral("What goes here"));
    // Two lines, growing to three as the note does.
    const double noteLine = QFontMetricsF(m_note->font()).lineSpacing();
    m_note->resize(int(kContent - 2 * kFolderEditor.fieldPadX),
                   m_note->height()); // wrap at the final width before counting lines
    // A note that fits on one line still gets a two-line frame, and one wrapped onto five lines
    // gets three; the frame never grows past three lines.
    const int lines = std::clamp(m_note->document()->lineCount(), 2, 3);
    // Frame height is top padding, the visible lines, bottom padding and the borders, rounded to
    // whole pixels like the name frame.
    m_noteFrame = QRectF(
        x, std::round(y), kContent,
        std::round(kFolderEditor.notePadY + lines * noteLine + kFolderEditor.notePadY + kFolderEditor.noteBorders));
    m_note->setGeometry(m_noteFrame
                            .adjusted(kFolderEditor.fieldPadX, kFolderEditor.notePadY, -kFolderEditor.fieldPadX,
                                      -kFolderEditor.notePadY)
                            .toRect());
    y = m_noteFrame.bottom();
    // The hint under the note is always laid out, so its space never moves.
    m_hintY = y + kFolderEditor.belowGap;
    y = m_hintY + lineHeight(uiFont(this, DS::Type::footnote));

    field(QStringLiteral("Color"));
    double sx = x;
    // Swatches run left to right from the column's edge, each followed by swatchGap.
    for (QAbstractButton* swatch : std::as_const(m_swatches)) {
        swatch->move(int(sx), int(y));
        sx += swatch->width() + kFolderEditor.swatchGap;
    }
    y += kFolderEditor.swatch + 2 * kFolderEditor.swatchPad;

    y += kFolderEditor.footerTop;
    const double footer = DS::Style::button.height;
    // Delete sits at the footer's left; the primary button is aligned to the right edge and Cancel
    // to its left, each at its own size hint.
    if (m_delete)
        m_delete->move(int(x), int(y));
    const QSize primary = m_primary->sizeHint();
    const QSize cancel = m_cancel->sizeHint();
    m_primary->setGeometry(int(x + kContent - primary.width()), int(y), primary.width(), int(footer));
    m_cancel->setGeometry(int(m_primary->x() - kFolderEditor.buttonGap) - cancel.width(), int(y), cancel.width(),
                          int(footer));
    y += footer + kFolderEditor.padding;

    // The sheet's width is fixed and its height is wherever the column ended, rounded up; the
    // layout decides the size.
    setFixedSize(int(kFolderEditor.width), int(std::ceil(y)));
    update();
}

void FolderEditor::applyLook()
{
    const Look look(this);
    // m_scheme starts at -1, so the first call always sets the palettes; after that they change
    // only when the colour scheme does.
    if (int(look.scheme()) == m_scheme)
        return;
    m_scheme = int(look.scheme());
    for (QWidget* field : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_note)}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, look(DS::ink));
        palette.setColor(QPalette::PlaceholderText, look(DS::faint));
        // A transparent base lets the frames painted by paintEvent show through the borderless
        // fields.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Highlight, look.soft());
        palette.setColor(QPalette::HighlightedText, look(DS::ink));
        field->setPalette(palette);
    }
}

void FolderEditor::showEvent(QShowEvent* event)
{
    Sheet::showEvent(event);
    // Focus goes to the name field each time the sheet appears, so typing starts there.
    m_name->setFocus(Qt::OtherFocusReason);
}

void FolderEditor::changeEvent(QEvent* event)
{
    Sheet::changeEvent(event);
    // Every line height in place() comes from the widget's font, so a font change needs a fresh
    // layout.
    if (event->type() == QEvent::FontChange)
        place();
}

void FolderEditor::paintEvent(QPaintEvent*)
{
    // Checked on every paint so a scheme switch while the sheet is open recolours the fields.
    applyLook();
    // Only on a change: the artwork's repaint repaints the sheet under it.
    if (const double mix = m_mix.value(); mix != m_paintedMix) {
        m_paintedMix = mix;
        m_graphic->setPaint(shownPaint());
    }
    const Look look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPanel(painter, look);
    const double x = kFolderEditor.padding;

    const QFont titleFont = Fonts::rounded(DS::Type::title, QFont::Black);
    painter.setFont(titleFont);
    painter.setPen(look(DS::ink));
    painter.drawText(QRectF(x, kFolderEditor.padding, kContent, lineHeight(titleFont)),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     m_draft.isNew() ? QStringLiteral("New folder") : QStringLiteral("Edit folder"));
    const QFont subtitleFont = uiFont(this, DS::Type::callout);
    painter.setFont(subtitleFont);
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(x, m_subtitleY, kContent, lineHeight(subtitleFont)), Qt::AlignLeft | Qt::AlignVCenter,
                     m_draft.isNew() ? QStringLiteral("Brambin will sort matching links into it too.")
                                     : QStringLiteral("Renaming keeps every link inside."));

    // Inset by half a pixel so the 1-point card border lands on whole pixels.
    const QPainterPath card = Shapes::rounded(m_card.adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::group);
    painter.fillPath(card, look(DS::window));
    painter.strokePath(card, QPen(look(DS::line), 1));
    const QFont previewFont = Fonts::rounded(DS::Type::title3, QFont::Black);
    painter.setFont(previewFont);
    // The placeholder name is drawn in the label colour, a real name in ink.
    painter.setPen(look(m_draft.trimmedName().isEmpty() ? DS::label : DS::ink));
    const QRectF previewLine(m_card.left() + kFolderEditor.cardNameSide, m_previewNameY,
                             m_card.width() - 2 * kFolderEditor.cardNameSide, lineHeight(previewFont));
    // The preview name is a single line, elided at the right when it is wider than the card
    // allows.
    painter.drawText(previewLine, Qt::AlignCenter,
                     QFontMetricsF(previewFont).elidedText(previewName(), Qt::ElideRight, previewLine.width()));

    const QFont labelFont = uiFont(this, DS::Type::label, QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(look(DS::label));
    for (const auto& [top, text] : std::as_const(m_labels))
        painter.drawText(QRectF(x, top, kContent, lineHeight(labelFont)), Qt::AlignLeft | Qt::AlignVCenter, text);

    // The same problem the layout reserved a line for: it turns the name frame's border red and
    // fills m_problemY.
    const std::optional<QString> problem = m_draft.shownProblem();
    const auto frame = [&](const QRectF& rect, const QColor& border) {
        const QPainterPath path = Shapes::rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), kFolderEditor.fieldRadius);
        painter.fillPath(path, look(DS::card));
        painter.strokePath(path, QPen(border, 1));
    };
    // Only the name frame changes its border colour; the note frame always keeps the plain one.
    frame(m_nameFrame, look(problem ? DS::danger : DS::border));
    frame(m_noteFrame, look(DS::border));

    const QFont smallFont = uiFont(this, DS::Type::footnote);
    painter.setFont(smallFont);
    if (problem) {
        painter.setPen(look(DS::danger));
        // The problem text is elided to one line, since place() reserved exactly one line for it.
        painter.drawText(QRectF(x, m_problemY, kContent, lineHeight(smallFont)), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(smallFont).elidedText(*problem, Qt::ElideRight, kContent));
    }
    // The hint is drawn every time, in the muted colour, at the y kept by place().
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(x, m_hintY, kContent, lineHeight(smallFont)), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Read by a local model when it sorts, if one runs."));
}
