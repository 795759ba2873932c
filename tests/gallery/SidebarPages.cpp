/*
 * Registers the sidebar gallery pages: the library sidebar expanded, collapsed and empty, its
 * pinned and feedback flyouts, and the source labels. Each page owns a StoreHarness, an icon
 * catalog or both. Pages with a harness write links from fullLibrary, open the store and build the
 * view over it. paintedIcon supplies every application icon, so the pages draw without a desktop
 * icon theme. SidebarPage shows itself off screen in its constructor so its list lays out before
 * the page is drawn.
 */
#include "Gallery.h"
#include "GallerySheet.h"
#include "design/effects/HoverFlyout.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "sidebar/view/AppIcon.h"
#include "sidebar/view/BrowserLabel.h"
#include "sidebar/view/LibrarySidebar.h"
#include "sidebar/view/SidebarFlyouts.h"
#include "support/FakeBrowserPresence.h"
#include "support/StoreHarness.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <memory>

namespace {

// A stand-in for the desktop's icon theme: a rounded square in a colour made from the name.
QIcon paintedIcon(const QString& name)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The hue is the name's hash modulo 360, in 0 to 359, so one name gets one colour during a
    // run.
    painter.setBrush(QColor::fromHsv(int(qHash(name) % 360), 160, 230));
    // The 4 px inset leaves a 56 px square in the 64 px pixmap, with corners of radius 14.
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    painter.setBrush(Qt::white);
    // A white 24 px dot centred in the square.
    painter.drawEllipse(QRectF(20, 20, 24, 24));
    return QIcon(pixmap);
}

SavedLink saved(const QString& title, const QString& folder, qint64 age, const std::optional<QString>& source = {},
                const std::optional<QString>& appId = {})
{
    SavedLink link = SavedLink::make(QStringLiteral("https://%1.example/").arg(title.toLower().remove(' ')), title,
                                     folder, QDateTime::fromSecsSinceEpoch(1769850300 - age, Qt::UTC));
    link.updatedAt = link.savedAt;
    link.source = source;
    link.sourceID = appId;
    return link;
}

QList<SavedLink> fullLibrary(int pins)
{
    const QString firefox = QStringLiteral("org.mozilla.firefox");
    QList<SavedLink> links{
        saved("Rust book", "Inbox", 600, "Firefox", firefox),
        saved("Type systems", "Inbox", 7200, "Firefox", firefox),
        saved("Colour theory", "Design", 86400, "Chrome"),
        saved("Grid layouts", "Design", 3 * 86400, "Chrome"),
        saved("Old essay", "Reading", 100 * 86400, "AI assistant"),
        saved("Long read", "Reading", 5 * 86400),
        saved("Compilers", "Dev", 9 * 86400, "Firefox", firefox),
        saved("Vim tips", "Dev", 12 * 86400, "Brave"),
    };
    // Links 2 and 6 count as opened at the moment they were saved.
    links[2].openedAt = links[2].savedAt;
    links[6].openedAt = links[6].savedAt;
    SavedLink gone = saved("Gone", "Dev", 20 * 86400, "Firefox");
    // Archived two days after saving and appended as the ninth entry.
    gone.archivedAt = gone.savedAt.addDays(2);
    links << gone;
    // The first `pins` links are pinned with their index, capped at the list size. With pins = 5,
    // links 0 to 4 are pinned, and the archived link is pinned only when pins exceeds 8.
    for (int i = 0; i < pins && i < links.size(); ++i)
        links[i].pin = i;
    return links;
}

// One sidebar over its own small library, as tall as the window.
class SidebarPage : public QWidget
{
public:
    SidebarPage(const QList<SavedLink>& links, bool collapsed, bool update)
        : m_catalog({QStringLiteral("org.mozilla.firefox")}), m_icons(m_catalog, paintedIcon)
    {
        // The collapsed header shows the application's icon, which only the application sets.
        if (QApplication::windowIcon().isNull())
            QApplication::setWindowIcon(paintedIcon(QStringLiteral("Brambin")));
        m_h.writeLinks(links);
        // A custom folder that none of the links use.
        m_h.defaults.setValue(QStringLiteral("customFolders"), QStringList{QStringLiteral("Someday")});
        LinkStore& store = m_h.open();
        m_nav.setSection(LibrarySection::fixed(LibrarySection::Kind::Inbox));
        LibrarySidebar::Actions actions;
        if (update) {
            // The card stands in its place at once, as for a reader who wants no motion.
            m_h.defaults.setValue(QStringLiteral("animations"), false);
            // The sidebar is offered version 2.4.
            actions.availableUpdate = [] { return std::optional<QString>(QStringLiteral("2.4")); };
            // The update card is the updater's; a labelled box shows where it goes.
            actions.makeUpdateCard = [](const QString& version, QWidget* parent) {
                auto* card = new Gallery::Sheet({212, 60}, [version](QPainter& p, const Look& look) {
                    Gallery::caption(p, look, QRectF(12, 12, 190, 20), QStringLiteral("Update card ") + version);
                });
                card->setParent(parent);
                // Fixed at 60 to match the sheet's own height.
                card->setFixedHeight(60);
                return card;
            };
        }
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_sidebar = new LibrarySidebar({store, m_nav, m_motion, m_h.clock, m_h.scheduler, nullptr, &m_icons},
                                       std::move(actions), collapsed, this);
        // 80 wide when collapsed and 236 when expanded, both 860 high.
        m_sidebar->setFixedSize(collapsed ? 80 : 236, 860);
        layout->addWidget(m_sidebar);
        // The scrolling list takes its size from posted layout requests, which only a shown widget gets.
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        // Delivers the posted layout requests now, before the page is returned, so the list has
        // its size when the page is drawn.
        QCoreApplication::processEvents();
    }

private:
    StoreHarness m_h;
    Motion m_motion{m_h.defaults};
    LibraryNav m_nav;
    FakeBrowserPresence m_catalog;
    AppIcon m_icons;
    LibrarySidebar* m_sidebar = nullptr;
};

// A flyout panel on the popover frame it opens in.
class FlyoutPage : public QWidget
{
public:
    explicit FlyoutPage(bool pinned)
    {
        // Five pinned links are in the store before it opens, for the pinned flyout to draw from.
        m_h.writeLinks(fullLibrary(5));
        LinkStore& store = m_h.open();
        auto* layout = new QHBoxLayout(this);
        // The left margin adds the frame's arrow depth to the usual 12, keeping the content clear
        // of the arrow.
        layout->setContentsMargins(HoverFlyout::kArrowDepth + 12, 12, 12, 12);
        // Made after the store opens and kept as a member, so the model lives as long as the
        // flyout.
        m_model = std::make_unique<SidebarModel>(store, m_h.clock);
        layout->addWidget(pinned ? SidebarFlyouts::pinned(*m_model, store, m_nav, nullptr, m_motion, m_h.clock)
                                 : SidebarFlyouts::feedback({}, m_motion, m_h.clock));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        painter.fillRect(rect(), look(DS::window));
        // The frame is inset 4 px from each edge of the page.
        HoverFlyout::paintFrame(painter, QRectF(rect()).adjusted(4, 4, -4, -4), true, look);
    }

private:
    StoreHarness m_h;
    Motion m_motion{m_h.defaults};
    LibraryNav m_nav;
    std::unique_ptr<SidebarModel> m_model;
};

// The From labels: with the application's icon, without one, no source at all, and a long name in the
// links list's 96-point column.
class LabelsPage : public QWidget
{
public:
    LabelsPage() : m_catalog({QStringLiteral("org.mozilla.firefox")}), m_icons(m_catalog, paintedIcon) {}
    QSize sizeHint() const override { return {360, 150}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        painter.fillRect(rect(), look(DS::window));
        // The first row's id is the one the catalog was made with and the second's is not. The
        // third has no source, and the fourth's name is longer than 96 points.
        const struct
        {
            const char* caption;
            std::optional<QString> name;
            std::optional<QString> id;
        } rows[] = {
            {"installed", QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox")},
            {"not installed", QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome")},
            {"no source", std::nullopt, std::nullopt},
            {"long name", QStringLiteral("A very long import source name"), std::nullopt},
        };
        // Rows are 24 high and 32 apart, so their tops fall at 16, 48, 80 and 112. The last row
        // ends at 136, inside the 150-high hint.
        qreal y = 16;
        for (const auto& row : rows) {
            Gallery::caption(painter, look, QRectF(16, y, 110, 24), QString::fromLatin1(row.caption));
            // The dotted box marks the 96-point column the label must fit in.
            painter.setPen(QPen(look(DS::line), 1, Qt::DotLine));
            painter.drawRect(QRectF(140, y, 96, 24));
            BrowserLabel::paint(painter, QRectF(140, y, 96, 24), row.name, row.id, &m_icons, look);
            y += 32;
        }
    }

private:
    FakeBrowserPresence m_catalog;
    AppIcon m_icons;
};

} // namespace

void addSidebarPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("sidebar-expanded"), [] { return new SidebarPage(fullLibrary(5), false, true); }});
    pages.append({QStringLiteral("sidebar-collapsed"), [] { return new SidebarPage(fullLibrary(5), true, true); }});
    // An expanded and a collapsed sidebar side by side, 12 apart, with no links and no update.
    pages.append({QStringLiteral("sidebar-empty"), [] {
                      auto* page = new QWidget;
                      auto* layout = new QHBoxLayout(page);
                      layout->setContentsMargins(0, 0, 0, 0);
                      layout->setSpacing(12);
                      layout->addWidget(new SidebarPage({}, false, false));
                      layout->addWidget(new SidebarPage({}, true, false));
                      return page;
                  }});
    pages.append({QStringLiteral("sidebar-pinned-flyout"), [] { return new FlyoutPage(true); }});
    pages.append({QStringLiteral("sidebar-feedback-flyout"), [] { return new FlyoutPage(false); }});
    pages.append({QStringLiteral("sidebar-browser-labels"), [] { return new LabelsPage; }});
}
