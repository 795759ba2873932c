#include "Gallery.h"
#include "app/TrayItem.h"
#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/Look.h"
#include "library/view/LibraryWindow.h"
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

// The tray icon for each "menuIcon" choice, as the tray image is drawn at the sizes hosts ask for.
class TrayIcons final : public QWidget
{
public:
    QSize sizeHint() const override { return {3 * 120, 120}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.fillRect(rect(), look(DS::window));
        int x = 0;
        for (const char* choice : {"hand", "fish", "bookmark"}) {
            const QIcon icon = TrayItem::makeIcon(Prefs::iconName(QLatin1String(choice)), look(DS::ink));
            icon.paint(&painter, QRect(x + 20, 20, 22, 22));
            icon.paint(&painter, QRect(x + 52, 20, 48, 48));
            painter.setPen(look(DS::faint));
            painter.drawText(QRect(x, 80, 120, 30), Qt::AlignCenter, QLatin1String(choice));
            x += 120;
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
