#include "app/TrayItem.h"

#include "app/Presence.h"
#include "base/Defaults.h"
#include "base/KeyGlyphs.h"
#include "base/Prefs.h"
#include "design/Design.h"
#include "design/DuoIcon.h"
#include "design/Look.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

// The ink of the appearance in force: tray hosts draw their panel in the desktop's own appearance, so the
// icon takes that appearance's text colour, as a template image takes the panel's on other desktops.
QColor panelInk()
{
    const Design* design = Design::installed();
    const ColorScheme scheme = design ? design->scheme() : ColorScheme::Light;
    return DS::ink.resolve(scheme);
}

} // namespace

TrayItem::TrayItem(Defaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_menu(std::make_unique<QMenu>()),
      m_tray(std::make_unique<QSystemTrayIcon>())
{
    m_popoverAction = m_menu->addAction(QStringLiteral("Open Brambin"));
    m_menu->addSeparator();
    m_libraryAction = m_menu->addAction(QStringLiteral("Open Library"));
    // The shortcut is the library window's; the menu only names it.
    m_settingsAction = m_menu->addAction(QStringLiteral("Settings…\t") + KeyGlyphs::shownText(QStringLiteral("⌘,")));
    m_menu->addSeparator();
    m_quitAction = m_menu->addAction(QStringLiteral("Quit Brambin"));
    m_tray->setContextMenu(m_menu.get());
    m_tray->setToolTip(QStringLiteral("Brambin"));

    connect(m_popoverAction, &QAction::triggered, this, [this] { emit popoverRequested(geometry(), QCursor::pos()); });
    connect(m_libraryAction, &QAction::triggered, this, &TrayItem::libraryRequested);
    connect(m_settingsAction, &QAction::triggered, this, &TrayItem::settingsRequested);
    connect(m_quitAction, &QAction::triggered, this, &TrayItem::quitRequested);
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit popoverToggled(geometry(), QCursor::pos());
    });
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Presence::kKey) || key == QLatin1String(kIconKey))
            refresh();
    });
    if (const Design* design = Design::installed())
        connect(design, &Design::changed, this, &TrayItem::refresh);
    refresh();
}

TrayItem::~TrayItem() = default;

bool TrayItem::wanted() const
{
    return Presence::showsTrayItem(m_defaults.stringValue(QLatin1String(Presence::kKey)));
}

bool TrayItem::onScreen() const
{
    return wanted() && QSystemTrayIcon::isSystemTrayAvailable();
}

QString TrayItem::iconName() const
{
    return Prefs::menuIconName(m_defaults);
}

QIcon TrayItem::icon() const
{
    return m_tray->icon();
}

QRect TrayItem::geometry() const
{
    return m_tray->geometry();
}

QIcon TrayItem::makeIcon(const QString& name, const QColor& color)
{
    QIcon icon;
    for (const int side : {16, kIconPoints, 22, 24, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The glyph fills 18 of every 22 pixels, as the 18-point icon sits in a 22-point menu bar.
        const qreal glyph = side * qreal(kIconPoints) / 22;
        const QRectF square((side - glyph) / 2, (side - glyph) / 2, glyph, glyph);
        DuoIcon::shared().paint(painter, square, name, color);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void TrayItem::refresh()
{
    const QString name = iconName();
    const QColor color = panelInk();
    if (name != m_drawnIcon || color != m_drawnColor) {
        m_tray->setIcon(makeIcon(name, color));
        m_drawnIcon = name;
        m_drawnColor = color;
    }
    m_tray->setVisible(wanted());
}
