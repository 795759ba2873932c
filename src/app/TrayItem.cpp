#include "app/TrayItem.h"

#include "app/Presence.h"
#include "app/StatusNotifierItem.h"
#include "app/WaylandSession.h"
#include "base/Defaults.h"
#include "base/KeyGlyphs.h"
#include "base/Prefs.h"
#include "design/Design.h"
#include "design/DuoIcon.h"
#include "design/Look.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

// WCAG's relative luminance of an sRGB colour.
double luminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The average colour of an image's pixels, or of the given points of it; none for an empty image.
std::optional<QColor> averageOf(const QImage& image, const QList<QPoint>& points = {})
{
    if (image.isNull())
        return std::nullopt;
    qint64 red = 0, green = 0, blue = 0, count = 0;
    const auto add = [&](const QPoint at) {
        const QRgb pixel = image.pixel(at);
        red += qRed(pixel);
        green += qGreen(pixel);
        blue += qBlue(pixel);
        ++count;
    };
    if (points.isEmpty()) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                add(QPoint(x, y));
    } else {
        for (const QPoint at : points)
            add(at);
    }
    return QColor(int(red / count), int(green / count), int(blue / count));
}

// Qt's name for the window it docks into an X tray host (XEmbed), one per shown QSystemTrayIcon. Tray hosts
// that speak the StatusNotifier protocol draw the icon themselves, and there is no such window.
constexpr auto kSlotName = "QSystemTrayIconSys";
// Set on a slot window once a tray item draws it, so that a second item takes another.
constexpr auto kAdoptedProperty = "brambinTraySlot";

// Where the pointer is, where the application can know it; null on a Wayland session, where the
// application's windows (through XWayland) see the pointer only while it is over one of them, so a click on
// the panel's icon would leave the place it was last seen there.
QPoint knownPointer()
{
    return waylandSession() ? QPoint() : QCursor::pos();
}

// The icon's glyph in one colour on a clear square of `side` points, drawn at the pixels it shows with: a panel
// at twice the density gets a sharp glyph, not a smaller image stretched.
QPixmap drawGlyph(const QString& name, const QColor& color, int side, int ratio)
{
    QPixmap pixmap(side * ratio, side * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph fills 18 of every 22 pixels, as the 18-point icon sits in a 22-point menu bar.
    const qreal glyph = side * qreal(TrayItem::kIconPoints) / 22;
    const QRectF square((side - glyph) / 2, (side - glyph) / 2, glyph, glyph);
    DuoIcon::shared().paint(painter, square, name, color);
    painter.end();
    return pixmap;
}

// The sizes in pixels a StatusNotifier host chooses from for its panel's height and density.
constexpr int kHostedSides[] = {16, 22, 24, 32, 48, 64};

} // namespace

TrayItem::TrayItem(Defaults& defaults, QObject* parent) : TrayItem(defaults, QDBusConnection::sessionBus(), parent) {}

TrayItem::TrayItem(Defaults& defaults, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_menu(std::make_unique<QMenu>()),
      m_tray(std::make_unique<QSystemTrayIcon>())
{
    // Qt's tray icon speaks the same protocol on such a bus, but drops the place a host says it was clicked at,
    // and on Wayland the application has no other way to learn it.
    if (StatusNotifierItem::watcherOn(bus)) {
        m_item = std::make_unique<StatusNotifierItem>(bus, QStringLiteral("brambin"), QStringLiteral("Brambin"));
        connect(m_item.get(), &StatusNotifierItem::activated, this,
                [this](const QPoint& at) { emit popoverToggled(QRect(), at); });
        connect(m_item.get(), &StatusNotifierItem::contextMenuRequested, this, [this](const QPoint& at) {
            m_menuAt = at;
            m_menu->popup(at.isNull() ? QCursor::pos() : at);
        });
    }
    // Read only: the line says what is wrong, choosing it does nothing.
    m_problemAction = m_menu->addAction(QString());
    m_problemAction->setObjectName(QStringLiteral("problemAction"));
    m_problemAction->setEnabled(false);
    m_problemAction->setVisible(false);
    m_problemSeparator = m_menu->addSeparator();
    m_problemSeparator->setVisible(false);
    m_popoverAction = m_menu->addAction(QStringLiteral("Open Brambin"));
    m_menu->addSeparator();
    m_libraryAction = m_menu->addAction(QStringLiteral("Open Library"));
    // The shortcut is the library window's; the menu only names it.
    m_settingsAction = m_menu->addAction(QStringLiteral("Settings…\t") + KeyGlyphs::shownText(QStringLiteral("⌘,")));
    m_menu->addSeparator();
    m_quitAction = m_menu->addAction(QStringLiteral("Quit Brambin"));
    m_popoverAction->setObjectName(QStringLiteral("popoverAction"));
    m_libraryAction->setObjectName(QStringLiteral("libraryAction"));
    m_settingsAction->setObjectName(QStringLiteral("settingsAction"));
    m_quitAction->setObjectName(QStringLiteral("quitAction"));
    m_tray->setContextMenu(m_menu.get());
    m_tray->setToolTip(QStringLiteral("Brambin"));
    // Found by name among the item's children, as widgets' parts are.
    m_tray->setParent(this);
    m_tray->setObjectName(QStringLiteral("trayIcon"));

    connect(m_popoverAction, &QAction::triggered, this,
            [this] { emit popoverRequested(geometry(), m_item ? m_menuAt : knownPointer()); });
    connect(m_libraryAction, &QAction::triggered, this, &TrayItem::libraryRequested);
    connect(m_settingsAction, &QAction::triggered, this, &TrayItem::settingsRequested);
    connect(m_quitAction, &QAction::triggered, this, &TrayItem::quitRequested);
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit popoverToggled(geometry(), knownPointer());
    });
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Presence::kKey) || key == QLatin1String(kIconKey))
            refresh();
    });
    if (const Design* design = Design::installed())
        connect(design, &Design::changed, this, &TrayItem::refresh);
    // A composited panel shows through the icon's corners and may change its colour with the desktop's
    // wallpaper or theme: there it is looked at again now and then.
    m_panelCheck.setInterval(3000);
    connect(&m_panelCheck, &QTimer::timeout, this, [this] {
        if (const std::optional<QColor> panel = panelAround()) {
            m_panel = panel;
            drawIcon();
        }
    });
    refresh();
}

TrayItem::~TrayItem() = default;

bool TrayItem::wanted() const
{
    return Presence::showsTrayItem(m_defaults.stringValue(QLatin1String(Presence::kKey)));
}

bool TrayItem::onScreen() const
{
    return wanted() && (m_item ? m_item->hostPresent() : QSystemTrayIcon::isSystemTrayAvailable());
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
    for (const int ratio : {1, 2}) {
        for (const int side : {16, kIconPoints, 22, 24, 32, 48})
            icon.addPixmap(drawGlyph(name, color, side, ratio));
    }
    return icon;
}

QColor TrayItem::inkOn(const std::optional<QColor>& panel, ColorScheme desktop)
{
    // Of the two inks, the one that stands out more on the panel; the midpoint of the contrast ratios
    // against white and against near-black lies at a luminance of about 0.18.
    if (panel)
        return DS::ink.resolve(luminance(*panel) > 0.18 ? ColorScheme::Light : ColorScheme::Dark);
    return DS::ink.resolve(desktop);
}

void TrayItem::setDesktopScheme(std::function<ColorScheme()> scheme)
{
    m_desktopScheme = std::move(scheme);
    refresh();
}

void TrayItem::adoptSlot()
{
    if (m_slot)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String(kSlotName) || widget->property(kAdoptedProperty).toBool())
            continue;
        widget->setProperty(kAdoptedProperty, true);
        widget->installEventFilter(this);
        m_slot = widget;
        m_slotBackground = QPixmap();
        return;
    }
}

bool TrayItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_slot.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        paintSlot();
        return true;
    case QEvent::Hide:
        // Shown again, the window goes to a host that may have another panel.
        m_slotBackground = QPixmap();
        break;
    case QEvent::Resize:
        m_slotBackground = QPixmap();
        m_slot->update();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TrayItem::paintSlot()
{
    QWidget* slot = m_slot.data();
    // The host's size for the window, which may differ from the size Qt asked for it (a 24-pixel panel at
    // twice the density holds a 22-point window 11 points tall).
    const QSizeF size = slot->windowHandle() ? QSizeF(slot->windowHandle()->size()) : QSizeF(slot->size());
    const bool translucent = slot->testAttribute(Qt::WA_TranslucentBackground);
    if (m_slotBackground.isNull() && !translucent) {
        // Qt gives the window the background of the host's window and clears it to that when the host takes
        // it in, so at this first drawing the window shows the panel alone.
        m_slotBackground = slot->screen()->grabWindow(slot->winId());
        m_panel = averageOf(m_slotBackground.toImage());
        drawIcon();
    } else if (m_slotBackground.isNull()) {
        // Before the first drawing the window is clear and the panel shows through all of it.
        m_slotBackground = QPixmap(1, 1);
        if (const std::optional<QColor> panel = panelAround())
            m_panel = panel;
        drawIcon();
    }
    QPainter painter(slot);
    if (translucent) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(slot->rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.drawPixmap(QPointF(0, 0), m_slotBackground);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph fills 18 of every 22 pixels of the slot's smaller side, centred, drawn from its outlines at
    // the window's density.
    const qreal glyph = std::min(size.width(), size.height()) * kIconPoints / 22;
    const QRectF square((size.width() - glyph) / 2, (size.height() - glyph) / 2, glyph, glyph);
    DuoIcon::shared().paint(painter, square, m_drawnIcon, m_drawnColor);
}

std::optional<QColor> TrayItem::panelAround() const
{
    if (!m_slot || !m_slot->isVisible())
        return std::nullopt;
    const QRect at = geometry();
    QScreen* screen = at.isValid() ? m_slot->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    // The icon's corners lie outside its glyph: there the panel shows through.
    const QImage image = screen->grabWindow(0, at.x(), at.y(), at.width(), at.height()).toImage();
    if (image.width() < 3 || image.height() < 3)
        return std::nullopt;
    return averageOf(image, {QPoint(1, 1), QPoint(image.width() - 2, 1), QPoint(1, image.height() - 2),
                             QPoint(image.width() - 2, image.height() - 2)});
}

void TrayItem::drawIcon()
{
    static const QString kProblemIcon = QStringLiteral("warning-circle-duotone");
    const QString name = m_problem ? kProblemIcon : iconName();
    const QColor color = inkOn(m_panel, m_desktopScheme ? m_desktopScheme() : ColorScheme::Light);
    if (name != m_drawnIcon || color != m_drawnColor) {
        m_drawnIcon = name;
        m_drawnColor = color;
        m_tray->setIcon(makeIcon(name, color));
        if (m_item) {
            QList<QImage> images;
            for (const int side : kHostedSides)
                images.append(drawGlyph(name, color, side, 1).toImage());
            m_item->setIcon(images);
        }
    }
}

void TrayItem::setProblem(const std::optional<QString>& text)
{
    if (m_problem == text)
        return;
    m_problem = text;
    m_problemAction->setText(text.value_or(QString()));
    m_problemAction->setVisible(text.has_value());
    m_problemSeparator->setVisible(text.has_value());
    m_tray->setToolTip(text ? QStringLiteral("Brambin: ") + *text : QStringLiteral("Brambin"));
    if (m_item)
        m_item->setToolTip(QStringLiteral("Brambin"), text.value_or(QString()));
    refresh();
}

void TrayItem::refresh()
{
    drawIcon();
    if (m_item) {
        m_item->setVisible(wanted());
        return;
    }
    m_tray->setVisible(wanted());
    if (wanted() && QSystemTrayIcon::isSystemTrayAvailable())
        adoptSlot();
    if (m_slot && m_slot->testAttribute(Qt::WA_TranslucentBackground))
        m_panelCheck.start();
    else
        m_panelCheck.stop();
}
