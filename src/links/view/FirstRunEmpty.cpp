/*
 * Implements the empty-library welcome as one vertically centred column: icon, title, text, then a
 * centred row of buttons. layout() is the only place that column is worked out, and both
 * resizeEvent (which places the buttons) and paintEvent (which draws the rest) call it, so the
 * buttons and the painted text always line up. setShortcut and setUnreadable change the words, so
 * they refresh the accessible name and description and repaint. setUnreadable also re-places the
 * buttons, because Show may appear or go. Each sheet opens at most once at a time, tracked by a
 * QPointer that clears itself when the sheet closes and deletes itself.
 */
#include "links/view/FirstRunEmpty.h"

#include "base/SafeFile.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/controls/DSButton.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Bob.h"
#include "importexport/view/ImportBookmarksSheet.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

namespace {

// Side of the fish icon in points; layout() uses it both for the icon's square and for its share
// of the column height.
constexpr double kEmptyIcon = 34;

// The body-size font of the explanatory text; layout() measures with it and paintEvent draws with
// it, so the measured height matches what is drawn.
QFont textFont()
{
    QFont font;
    Fonts::setSize(font, DS::Type::body);
    return font;
}

} // namespace

FirstRunEmpty::FirstRunEmpty(const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_bob(new Bob(this, kit.motion, kit.clock)),
      m_add(new DSButton(QStringLiteral("Add your first link"), QStringLiteral("plus-bold"), true, false, kit, this)),
      m_import(new DSButton(QStringLiteral("Import bookmarks"), QStringLiteral("download-simple-duotone"), false, false,
                            kit, this))
{
    m_show = new DSButton(QStringLiteral("Show in File Manager"), QStringLiteral("folder-open-duotone"), false, false,
                          kit, this);
    m_show->setObjectName(QStringLiteral("showFileButton"));
    m_show->hide();
    m_add->setObjectName(QStringLiteral("addButton"));
    m_import->setObjectName(QStringLiteral("importButton"));
    // The default clipboard source; setClipboard replaces it, and openSheet still checks that the
    // function is callable before using it.
    m_clipboard = [] { return QGuiApplication::clipboard()->text(); };
    connect(m_add, &QAbstractButton::clicked, this, [this] { openSheet(); });
    connect(m_import, &QAbstractButton::clicked, this, [this] {
        openImportSheet();
        emit importRequested();
    });
}

void FirstRunEmpty::setShortcut(const QString& shortcut)
{
    m_shortcut = shortcut;
    setAccessibleDescription(text());
    update();
}

void FirstRunEmpty::setUnreadable(const QString& keptAt, std::function<void()> show)
{
    m_unreadable = keptAt;
    // Drops every earlier connection from Show to this widget, so repeated calls don't stack
    // handlers that would all run on one click.
    m_show->disconnect(this);
    // Show is visible only when `show` holds a callable; the button's position is settled by the
    // resizeEvent call below.
    m_show->setVisible(bool(show));
    if (show)
        connect(m_show, &QAbstractButton::clicked, this, [show = std::move(show)] { show(); });
    setAccessibleName(title());
    setAccessibleDescription(text());
    // Called with nullptr only to re-place the buttons now that Show may have appeared or gone;
    // resizeEvent passes a real event on to QWidget, but not a null one.
    resizeEvent(nullptr);
    update();
}

QString FirstRunEmpty::title() const
{
    return QString::fromUtf8(m_unreadable.isEmpty() ? kTitle : kUnreadableTitle);
}

QString FirstRunEmpty::text() const
{
    // The unreadable message takes the place of the shortcut hint whenever a kept location is set.
    if (!m_unreadable.isEmpty())
        return QStringLiteral("links.json could not be read, so the library started empty.\n") +
               SafeFile::keptText(m_unreadable);
    return QStringLiteral("Press ") + m_shortcut +
           QStringLiteral(" in any browser to pluck the tab you're on,\nor bring the bookmarks you already have.");
}

void FirstRunEmpty::openSheet()
{
    // A second click while the sheet is open does nothing; m_sheet becomes null again once the
    // sheet closes and deletes itself.
    if (m_sheet)
        return;
    // The sheet receives the clipboard text as it is at this moment, or an empty string when no
    // clipboard function is set.
    m_sheet = new AddLinkSheet(m_adder, m_clipboard ? m_clipboard() : QString(), m_shortcut, m_kit, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

void FirstRunEmpty::openImportSheet()
{
    // Without a list maker, "Import bookmarks" still emits importRequested but opens no sheet.
    if (m_importSheet || !m_makeImportList)
        return;
    m_importSheet = new ImportBookmarksSheet(m_makeImportList, m_kit, this);
    m_importSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_importSheet->open();
}

FirstRunEmpty::Layout FirstRunEmpty::layout() const
{
    const QFont title = Fonts::rounded(DS::Type::title2, QFont::Black);
    const QSizeF titleSize = QFontMetricsF(title).size(Qt::TextSingleLine, this->title());
    // Flags 0, so the text is measured with its line breaks as several lines.
    const QSizeF textSize = QFontMetricsF(textFont()).size(0, text());
    const double buttons = m_add->sizeHint().height();
    // The column is the icon, a 10-point gap, the title, 5, the text, 18, then one button row at
    // the Add button's height. For example, with a 20-point title, 40-point text and 30-point
    // buttons, the total is 157, so in a 400-point-high widget the icon starts at y = 121.5.
    const double total = kEmptyIcon + 10 + titleSize.height() + 5 + textSize.height() + 18 + buttons;
    double y = (height() - total) / 2;
    Layout l;
    l.icon = QRectF((width() - kEmptyIcon) / 2, y, kEmptyIcon, kEmptyIcon);
    y += kEmptyIcon + 10;
    l.title = QRectF(0, y, width(), titleSize.height());
    y += titleSize.height() + 5;
    l.text = QRectF(0, y, width(), textSize.height());
    y += textSize.height() + 18;
    l.buttonsTop = y;
    return l;
}

void FirstRunEmpty::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    const Layout l = layout();
    // In a row, centred: "Show in File Manager" first when it is there.
    QList<DSButton*> buttons{m_add, m_import};
    // isVisibleTo(this) counts Show even while this widget itself is hidden, so the row is right
    // when it first appears.
    if (m_show->isVisibleTo(this))
        buttons.prepend(m_show);
    // Starting at -10 gives n buttons n-1 gaps: widths 120 and 150 make -10+130+160 = 280.
    int total = -10;
    for (const DSButton* button : std::as_const(buttons))
        total += button->sizeHint().width() + 10;
    int left = (width() - total) / 2;
    for (DSButton* button : std::as_const(buttons)) {
        const QSize size = button->sizeHint();
        button->setGeometry(left, int(l.buttonsTop), size.width(), size.height());
        left += size.width() + 10;
    }
}

void FirstRunEmpty::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const Layout l = layout();
    painter.save();
    // Combines the bob's motion with the current transform, around the icon's rectangle; the save
    // and restore keep it off the title and text.
    painter.setTransform(m_bob->transform(l.icon), true);
    RowPaint::icon(painter, l.icon, QStringLiteral("fish-simple-duotone"), look.accent());
    painter.restore();
    painter.setFont(Fonts::rounded(DS::Type::title2, QFont::Black));
    painter.setPen(look(DS::ink));
    painter.drawText(l.title, Qt::AlignHCenter | Qt::AlignTop, title());
    painter.setFont(textFont());
    painter.setPen(look(DS::muted));
    painter.drawText(l.text, Qt::AlignHCenter | Qt::AlignTop, text());
}
