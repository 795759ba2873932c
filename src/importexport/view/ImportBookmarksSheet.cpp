#include "importexport/view/ImportBookmarksSheet.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/DSButton.h"
#include "importexport/view/ImportSheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kSheetPadding = DS::Space::page;

} // namespace

ImportBookmarksSheet::ImportBookmarksSheet(const ImportSourcesList::Maker& makeList, const ControlKit& kit,
                                           QWidget* parent)
    : Sheet(parent), m_scroll(new QScrollArea(this)),
      m_done(new DSButton(QStringLiteral("Done"), QString(), true, false, kit, this))
{
    const QString title = QStringLiteral("Import your bookmarks");
    setWindowTitle(title);
    m_done->setObjectName(QStringLiteral("doneButton"));
    setFixedWidth(kWidth);

    QFont body;
    Fonts::setSize(body, DS::Type::body);
    auto* intro = ImportSheet::text(QStringLiteral("Bring links over from your browsers, folders and all. You can do "
                                                   "this again any time in Settings \u203A Data."),
                                    body, DS::body, this);
    intro->setWordWrap(true);

    // The list sits 8 points below the top of the scroll area, on the sheet's own background.
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, DS::Space::controlGap, 0, 0);
    holderLayout->setSpacing(0);
    m_list = makeList(QStringLiteral("Your browsers"), holder);
    m_list->setObjectName(QStringLiteral("sourcesList"));
    holderLayout->addWidget(m_list);
    holderLayout->addStretch(1);
    m_scroll->setWidget(holder);
    m_scroll->setAccessibleName(QStringLiteral("Your browsers"));
    m_scroll->setObjectName(QStringLiteral("scroll"));
    // setWidget() makes the content fill its background; the sheet's panel shows through instead.
    holder->setAutoFillBackground(false);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFixedHeight(kListHeight);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(m_done);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
    column->setSpacing(0);
    column->addWidget(ImportSheet::text(title, Fonts::wordmark(DS::Type::largeTitle), DS::ink, this));
    column->addSpacing(DS::Space::labelGap);
    column->addWidget(intro);
    column->addWidget(m_scroll);
    column->addSpacing(DS::Space::titleGap);
    column->addLayout(buttons);

    connect(m_done, &QAbstractButton::clicked, this, &Sheet::accept);
}

void ImportBookmarksSheet::showEvent(QShowEvent* event)
{
    Sheet::showEvent(event);
    // The sheet opens on Done, so Return closes it at once and a screen reader starts on a named button. Taken
    // as it shows, not as it is made: by then the window knows where its focus was, to give it back after.
    m_done->setFocus(Qt::OtherFocusReason);
}

void ImportBookmarksSheet::keyPressEvent(QKeyEvent* event)
{
    // Return presses the focused button (KeyActivation); anywhere else in the sheet it is Done.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_done->click();
        return;
    }
    Sheet::keyPressEvent(event);
}

void ImportBookmarksSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPanel(painter, Look(this));
}
