/*
 * Shows a modal sheet built as one column: a warning tile, title and intro, two bullet lists of
 * what is removed and what is kept, an export offer with a format menu, the typed confirmation
 * field, and Cancel and Clear buttons. The field's text drives the sheet: each change runs
 * refresh, which enables the Clear button only while DataTexts::confirmed accepts the text and
 * repaints so the card drawn under the field shows that state. clear tests the same condition
 * again before asking the store's link archive to clear everything and accepting the sheet.
 * Picking an export format rejects the sheet first and then hands the format to the caller's
 * callback.
 */
#include "settings/view/ClearDataSheet.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"
#include "design/controls/DangerButton.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Shapes.h"
#include "settings/DataTexts.h"
#include "store/LinkArchive.h"
#include "store/LinkStore.h"
#include "widgets/TokenLabel.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Every size on this sheet is read from this one style record.
constexpr const auto& kClearDataSheet = DS::Style::clearDataSheet;

// Defaults to the normal weight; the mono font below is always demi-bold.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal)
{
    return Fonts::rounded(size, weight);
}

QFont monoFont(double size)
{
    return Fonts::mono(size, QFont::DemiBold);
}

// The warning-circle icon on a tile of the danger colour at 12 %.
class WarningTile : public QWidget
{
public:
    // The tile is square; the icon painted inside it is centred by the inset computed in
    // paintEvent.
    WarningTile() { setFixedSize(kClearDataSheet.warningTile, kClearDataSheet.warningTile); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        painter.fillPath(Shapes::rounded(QRectF(rect()), DS::Radius::group), look(DS::danger.withOpacity(0.12f)));
        const double icon = kClearDataSheet.warningIcon;
        // The spare width split evenly on both sides: if the tile were 40 and the icon 24, the
        // inset would be 8 on each edge.
        const double inset = (kClearDataSheet.warningTile - icon) / 2;
        DuoIcon::shared().paint(painter, QRectF(inset, inset, icon, icon), QStringLiteral("warning-circle-duotone"),
                                look(DS::danger));
    }
};

// One of the two lists: the title upper-cased in the tint, then a bullet line per item that wraps, on the tint
// at 10 % with corners of radius 12.
class BulletList : public QWidget
{
public:
    // Only the drawn title is upper-cased; the accessible name keeps the title as given.
    // Height-for-width is switched on so the layout asks for a height once it knows the width the
    // list gets.
    BulletList(const QString& title, QStringList items, std::function<QColor(const Look&)> tint)
        : m_title(title.toUpper()), m_items(std::move(items)), m_tint(std::move(tint))
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAccessibleName(title);
    }
    const QStringList& items() const { return m_items; }

    bool hasHeightForWidth() const override { return true; }
    // Measures by running the same layout pass that paints, with no painter, so the height asked
    // for and the lines drawn cannot disagree; ceil rounds up so a fractional last line is not cut
    // off.
    int heightForWidth(int width) const override { return int(std::ceil(layout(width, nullptr))); }
    // The hint assumes a width of 240 and takes the height the lines need at that width.
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        // A copy of the tint with its alpha set to 0.1 fills the rounded background behind the
        // lines.
        QColor wash = m_tint(look);
        wash.setAlphaF(0.1f);
        painter.fillPath(Shapes::rounded(QRectF(rect()), DS::Radius::sheet), wash);
        layout(width(), &painter);
    }

private:
    static QFont titleFont()
    {
        QFont font = systemFont(DS::Type::footnote, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        return font;
    }

    // Lays the lines out for a width, drawing them when a painter is given; answers the height.
    double layout(int width, QPainter* painter) const
    {
        const QFont title = titleFont();
        const QFont item = systemFont(DS::Type::callout);
        const QFontMetricsF titleMetrics(title);
        const QFontMetricsF itemMetrics(item);
        // Items hang from one column: the text starts after the padding, the bullet's own width
        // and the gap, so wrapped lines align under the first word rather than under the bullet.
        const double bullet = itemMetrics.horizontalAdvance(u'•');
        const double textLeft = kClearDataSheet.listPadding + bullet + kClearDataSheet.bulletGap;
        // Clamped to at least 10 so a very narrow widget still gives word wrap a positive width.
        const double textWidth = std::max(10.0, width - textLeft - kClearDataSheet.listPadding);
        double y = kClearDataSheet.listPadding;
        // Colours are resolved only when painting; in a measuring pass they stay unset and unused.
        QColor tint;
        QColor text;
        if (painter) {
            const Look look(this);
            tint = m_tint(look);
            text = look(DS::text);
            painter->setFont(title);
            painter->setPen(tint);
            painter->drawText(
                QRectF(kClearDataSheet.listPadding, y, width - 2 * kClearDataSheet.listPadding, titleMetrics.height()),
                Qt::AlignLeft | Qt::AlignTop, m_title);
        }
        // Added whether or not the title is drawn, so measuring and painting advance y by the same
        // amounts.
        y += titleMetrics.height();
        for (const QString& line : m_items) {
            y += kClearDataSheet.listSpacing;
            // The height bound of 1e6 leaves only the width to constrain wrapping, so the box's
            // height is exactly the wrapped item's height.
            const QRectF box = itemMetrics.boundingRect(QRectF(textLeft, y, textWidth, 1e6), Qt::TextWordWrap, line);
            if (painter) {
                painter->setFont(item);
                painter->setPen(tint);
                // The bullet sits on the first line's baseline, y plus the ascent, so it lines up
                // with the item's first line.
                painter->drawText(QPointF(kClearDataSheet.listPadding, y + itemMetrics.ascent()), QStringLiteral("•"));
                painter->setPen(text);
                painter->drawText(QRectF(textLeft, y, textWidth, box.height()), Qt::TextWordWrap, line);
            }
            y += box.height();
        }
        // Padding is added below the last item as well as above the title.
        return y + kClearDataSheet.listPadding;
    }

    QString m_title;
    QStringList m_items;
    std::function<QColor(const Look&)> m_tint;
};

// The export offer's menu label: "Export my links…" and an up-down caret in the accent colour.
class ExportMenuFace : public QAbstractButton
{
public:
    // Tab focus only, so clicking the face opens the menu without taking focus from the field.
    ExportMenuFace()
    {
        setText(QStringLiteral("Export my links…"));
        setFont(systemFont(DS::Type::body, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Width is the text's advance plus the gap and the caret's size, the same geometry
        // paintEvent uses; height is one line of the font.
        return {int(std::ceil(metrics.horizontalAdvance(text()) + kClearDataSheet.caretGap + kClearDataSheet.caret)),
                int(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
        painter.setFont(font());
        painter.setPen(look.accent());
        painter.drawText(QRectF(0, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        const double caret = kClearDataSheet.caret;
        // The caret starts where the text ends plus the gap and is centred vertically in the
        // face's height.
        DuoIcon::shared().paint(painter,
                                QRectF(textWidth + kClearDataSheet.caretGap, (height() - caret) / 2.0, caret, caret),
                                QStringLiteral("caret-up-down-bold"), look.accent());
    }
};

// The export offer's row: the field colour behind it, corners of radius 10.
class OfferRow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Shapes::rounded(QRectF(rect()), DS::Radius::menu), Look(this)(DS::field));
    }
};

// A duotone icon at a size in a token colour.
class IconView : public QWidget
{
public:
    // The size is truncated to whole pixels for the fixed size, and the icon then fills the
    // widget's rect.
    IconView(QString name, double size, ColorPair color) : m_name(std::move(name)), m_color(color)
    {
        setFixedSize(int(size), int(size));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DuoIcon::shared().paint(painter, QRectF(rect()), m_name, Look(this)(m_color));
    }

private:
    QString m_name;
    ColorPair m_color;
};

} // namespace

// The field and Cancel button are parented to the sheet here; the Clear button is made without a
// parent and joins the sheet when it is placed in the button row below.
ClearDataSheet::ClearDataSheet(LinkStore& store, OnExport onExport, const ControlKit& kit, QWidget* parent)
    : Sheet(parent), m_store(store), m_onExport(std::move(onExport)), m_field(new QLineEdit(this)),
      m_cancel(new DSButton(QStringLiteral("Cancel"), QString(), false, false, kit, this)),
      m_clear(new DangerButton(QStringLiteral("Clear all data")))
{
    setWindowTitle(QStringLiteral("Clear all data"));
    m_field->setObjectName(QStringLiteral("resetField"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_clear->setObjectName(QStringLiteral("clearButton"));
    // The sheet's width is fixed, so the two bullet lists below wrap against a known width.
    setFixedWidth(kClearDataSheet.width);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kClearDataSheet.margins);
    column->setSpacing(0);
    column->addWidget(new WarningTile, 0, Qt::AlignLeft);
    column->addSpacing(DS::Space::titleGap);
    auto* title = new TokenLabel(QStringLiteral("Clear all data and start fresh?"),
                                 Fonts::wordmark(DS::Type::largeTitle), DS::ink);
    column->addWidget(title);
    column->addSpacing(DS::Space::labelGap);
    auto* intro = new TokenLabel(QStringLiteral("Brambin goes back to how it was on day one. This can't be undone."),
                                 systemFont(DS::Type::body), DS::body);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(DS::Space::sectionGap);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(DS::Space::padding);
    // The removed list is worded from the store's link count and folder-name count as they are
    // when the sheet is made; it does not update if the store changes while the sheet is open.
    m_removed = new BulletList(QStringLiteral("Removed"),
                               DataTexts::removedItems(store.links().size(), store.folderNames().size()),
                               [](const Look& look) { return look(DS::danger); });
    m_kept =
        new BulletList(QStringLiteral("Kept"), DataTexts::keptItems(), [](const Look& look) { return look.accent(); });
    // Equal stretch splits the width between the two lists; top alignment keeps the shorter one
    // from being stretched to the taller one's height.
    lists->addWidget(m_removed, 1, Qt::AlignTop);
    lists->addWidget(m_kept, 1, Qt::AlignTop);
    column->addLayout(lists);
    column->addSpacing(DS::Space::titleGap);

    auto* offer = new OfferRow;
    offer->setFixedHeight(kClearDataSheet.offerHeight);
    auto* offerRow = new QHBoxLayout(offer);
    offerRow->setContentsMargins(DS::Space::padding, 0, DS::Space::padding, 0);
    offerRow->setSpacing(DS::Space::controlGap);
    offerRow->addWidget(new IconView(QStringLiteral("export-duotone"), 16, DS::text));
    offerRow->addWidget(new TokenLabel(QStringLiteral("Want a copy first?"), systemFont(DS::Type::body), DS::body));
    offerRow->addStretch(1);
    auto* menuFace = new ExportMenuFace;
    m_exportMenu = new QMenu(this);
    m_exportMenu->setObjectName(QStringLiteral("exportMenu"));
    // Each pair is a menu label and the format string passed to the export callback.
    const std::pair<const char*, const char*> formats[] = {{"JSON: everything, to restore later", "json"},
                                                           {"CSV: for a spreadsheet", "csv"},
                                                           {"HTML bookmarks: to import into a browser", "html"}};
    // Each action captures its own format as a QString by value, so the lambdas do not share the
    // loop variables.
    for (const auto& [label, format] : formats)
        m_exportMenu->addAction(QString::fromUtf8(label), this, [this, value = QString::fromLatin1(format)] {
            // The sheet goes first; the page opens its save dialog once it is gone.
            reject();
            // A null callback is allowed; choosing a format then only closes the sheet.
            if (m_onExport)
                m_onExport(value);
        });
    connect(menuFace, &QAbstractButton::clicked, this,
            [this, menuFace] { m_exportMenu->popup(menuFace->mapToGlobal(QPoint(0, menuFace->height()))); });
    offerRow->addWidget(menuFace);
    column->addWidget(offer);
    column->addSpacing(DS::Space::sectionGap);

    // Three labels rather than one, so only the word to type is set in the mono font.
    auto* instruction = new QHBoxLayout;
    instruction->setSpacing(0);
    instruction->addWidget(new TokenLabel(QStringLiteral("Type "), systemFont(DS::Type::body), DS::body));
    instruction->addWidget(new TokenLabel(QStringLiteral("RESET"), monoFont(DS::Type::callout), DS::body));
    instruction->addWidget(new TokenLabel(QStringLiteral(" to confirm"), systemFont(DS::Type::body), DS::body));
    instruction->addStretch(1);
    column->addLayout(instruction);
    column->addSpacing(DS::Space::itemGap);

    m_field->setFont(monoFont(DS::Type::headline));
    m_field->setFrame(false);
    m_field->setFixedHeight(kClearDataSheet.fieldHeight);
    m_field->setTextMargins(kClearDataSheet.fieldMargin, 0, kClearDataSheet.fieldMargin, 0);
    m_field->setAccessibleName(QStringLiteral("Type RESET to confirm"));
    // The sheet draws the field's card and border under the line edit.
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    // The text colour is resolved once, when the sheet is built, from the sheet's Look.
    fieldPalette.setColor(QPalette::Text, Look(this)(DS::ink));
    m_field->setPalette(fieldPalette);
    column->addWidget(m_field);
    column->addSpacing(DS::Space::groupGap);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DS::Space::controlGap);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_clear);
    column->addLayout(buttons);
    // Tab goes down the sheet as it reads: the export offer, the field, then the buttons.
    m_cancel->setFocusPolicy(Qt::TabFocus);
    m_clear->setFocusPolicy(Qt::TabFocus);
    KeyActivation::orderByLayout(this);

    // Every edit re-runs refresh. Return in the field and the Clear button both go through clear,
    // which checks confirmation itself, so Return cannot clear while the button is disabled.
    connect(m_field, &QLineEdit::textChanged, this, &ClearDataSheet::refresh);
    connect(m_field, &QLineEdit::returnPressed, this, &ClearDataSheet::clear);
    connect(m_clear, &QAbstractButton::clicked, this, &ClearDataSheet::clear);
    connect(m_cancel, &QAbstractButton::clicked, this, &Sheet::reject);
    // Run once now so the Clear button's enabled state matches the empty field from the start.
    refresh();
}

QStringList ClearDataSheet::removedItems() const
{
    // m_removed and m_kept are only ever set to BulletLists in the constructor; the header holds
    // them as QWidget because BulletList is local to this file.
    return static_cast<BulletList*>(m_removed)->items();
}

QStringList ClearDataSheet::keptItems() const
{
    return static_cast<BulletList*>(m_kept)->items();
}

bool ClearDataSheet::confirmed() const
{
    return DataTexts::confirmed(m_field->text());
}

void ClearDataSheet::clear()
{
    // This guard is what stops Return from clearing, since returnPressed reaches clear whatever
    // the button's state.
    if (!confirmed())
        return;
    // The store is emptied before the sheet accepts, so whoever handles the accepted result sees
    // the cleared library.
    m_store.linkArchive().clearAll();
    accept();
}

void ClearDataSheet::refresh()
{
    // update repaints the sheet, whose paintEvent draws the field's card with the current
    // confirmed state.
    m_clear->setEnabled(confirmed());
    update();
}

void ClearDataSheet::showEvent(QShowEvent* event)
{
    Sheet::showEvent(event);
    // The sheet opens on the field. Taken as it shows, not as it is made: by then the window knows where its
    // focus was, to give it back after.
    m_field->setFocus(Qt::OtherFocusReason);
}

void ClearDataSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    paintPanel(painter, look);
    // The card is drawn at the field's geometry, behind the line edit, whose base colour was made
    // transparent in the constructor.
    RowPaint::sheetField(painter, m_field->geometry(), kClearDataSheet.fieldRadius, confirmed(), 2, look);
}
