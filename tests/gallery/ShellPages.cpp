#include "Gallery.h"
#include "app/TrayItem.h"
#include "app/librarywindow/LibraryWindow.h"
#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/Look.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"

#include <QPainter>

namespace {

// The settings and clock a frame page owns, made before the window that reads them.
struct FrameState
{
    Defaults defaults;
    Motion motion{defaults};
    FakeClock clock;
};

// A pane that only names its place, so the frame's columns can be told apart.
class NamedPane final : public QWidget
{
public:
    NamedPane(QString name, ColorPair fill) : m_name(std::move(name)), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.fillRect(rect(), look(m_fill));
        painter.setPen(look(DS::faint));
        painter.drawText(rect(), Qt::AlignCenter, m_name);
    }

private:
    QString m_name;
    ColorPair m_fill;
};

// The library window's frame at its first size, its panes empty but for a named inspector.
class FramePage final : private FrameState, public LibraryWindow
{
public:
    explicit FramePage(bool collapsed) : LibraryWindow(defaults, motion, clock)
    {
        defaults.setValue(QStringLiteral("animations"), false);
        defaults.setValue(QString::fromLatin1(kCollapsedKey), collapsed);
        setContent(new NamedPane(QStringLiteral("content"), DS::window));
        setInspector(new NamedPane(QStringLiteral("inspector"), DS::panel));
    }
    QSize sizeHint() const override { return kDefaultSize; }
};

// The tray icon for each "menuIcon" choice on a light and a dark panel, whatever the application's own
// appearance: the ink follows the panel. Each icon at 22 points and at twice the density (drawn 44 pixels
// wide, shown at 44), then enlarged to 48 points.
class TrayIcons final : public QWidget
{
public:
    QSize sizeHint() const override { return {3 * 160, 2 * 90 + 20}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.fillRect(rect(), look(DS::window));
        int y = 10;
        for (const QColor panel : {QColor(0xF2F2F2), QColor(0x202124)}) {
            painter.fillRect(QRect(0, y, width(), 80), panel);
            const QColor ink = TrayItem::inkOn(panel, ColorScheme::Light);
            int x = 0;
            for (const char* choice : {"hand", "fish", "bookmark"}) {
                const QIcon icon = TrayItem::makeIcon(Prefs::iconName(QLatin1String(choice)), ink);
                icon.paint(&painter, QRect(x + 12, y + 12, 22, 22));
                QImage sharp = icon.pixmap(QSize(22, 22), 2.0).toImage();
                sharp.setDevicePixelRatio(1);
                painter.drawImage(QPoint(x + 44, y + 12), sharp);
                icon.paint(&painter, QRect(x + 96, y + 12, 48, 48));
                painter.setPen(ink);
                painter.drawText(QRect(x, y + 60, 160, 18), Qt::AlignCenter, QLatin1String(choice));
                x += 160;
            }
            y += 90;
        }
    }
};

} // namespace

void addShellPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("tray-icons"), [] { return new TrayIcons; }});
    pages.append({QStringLiteral("library-frame"), [] { return new FramePage(false); }});
    pages.append({QStringLiteral("library-frame-collapsed"), [] { return new FramePage(true); }});
}
