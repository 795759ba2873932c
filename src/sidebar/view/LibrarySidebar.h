#pragma once

#include "base/FeedbackKind.h"
#include "design/Metrics.h"
#include "design/effects/HoverFlyout.h"
#include "motion/Tween.h"
#include "sidebar/SidebarModel.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppIcon;
class Clock;
class Defaults;
class FrameTicker;
class LibraryNav;
class LinkStore;
class Motion;
class PinGrid;
class QScrollArea;
class QVBoxLayout;
class Scheduler;
class SidebarFolderList;
class SidebarHeader;
class SidebarNavRow;
class SidebarSectionHeader;
class SiteIconImages;

// The library window's left column, always drawn dark: the header, the pinned grid, the fixed sections with
// live counts, the browsers and folders in a scrolling list, and a footer with the update card, feedback and
// Settings. A click on a row selects its section in the window's navigation; the selection highlight glides
// to the chosen row and that row's icon plays its beats. Collapsed, it is a rail of icons with dots, tooltips
// and hover flyouts. The window decides the width and whether it is collapsed.
class LibrarySidebar : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        LinkStore& store;
        LibraryNav& nav;
        const Motion& motion;
        const Clock& clock;
        Scheduler& scheduler;
        SiteIconImages* siteIcons = nullptr; // none: globes stand in for site icons
        AppIcon* appIcons = nullptr;         // none: browsers show their glyph
    };

    // What the sidebar asks of the window and the application. A missing action does nothing; a missing
    // footer part is left out.
    struct Actions
    {
        std::function<void()> newFolder;
        std::function<void(const QString& folder)> editFolder;
        std::function<void(const QString& folder)> deleteFolder;
        std::function<void()> toggle;
        std::function<void(FeedbackKind)> showFeedback;
        // The version of an update that was found, if any; asked again by refreshFooter().
        std::function<std::optional<QString>()> availableUpdate;
        // The update card for a version, and the expanded footer's feedback block, made by their owners.
        std::function<QWidget*(const QString& version, QWidget* parent)> makeUpdateCard;
        std::function<QWidget*(QWidget* parent)> makeFeedback;
    };

    LibrarySidebar(const Services& services, Actions actions, bool collapsed = false, QWidget* parent = nullptr);
    ~LibrarySidebar() override;

    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // Asks again whether an update is known (the update owner says when this changes).
    void refreshFooter();

    SidebarModel& model() { return m_model; }
    // The row that selects `section`, while one is shown; the folder list's rows are no widgets of their own.
    SidebarNavRow* row(const LibrarySection& section) const;
    SidebarFolderList* folderList() const { return m_folderList; }
    SidebarHeader* header() const { return m_header; }
    // The collapsed Pinned row's flyout and the collapsed footer's feedback flyout, while they exist.

    // For the rows.
    const Motion& motion() const { return m_motion; }
    const Clock& clock() const { return m_clock; }
    Scheduler& scheduler() const { return m_scheduler; }
    bool isSelected(const LibrarySection& section) const;
    const std::optional<LibrarySection>& hovered() const { return m_hovered; }
    // The pointer entered or left the row of `section`; a leave never clears another row's hover.
    void setPointer(const LibrarySection& section, bool entered);
    void choose(const LibrarySection& section);
    void editFolder(const QString& name);
    void deleteFolder(const QString& name);
    int bumps(const LibrarySection& section) const { return m_bumps.value(section); }
    QIcon appIcon(const std::optional<QString>& appId) const;
    // The selection highlight in `widget`'s coordinates (a row or the folder list), while it crosses it; and
    // its opacity.
    std::optional<QRectF> highlightIn(const QWidget* widget) const;
    double highlightOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Napping depends on the time: the counts are taken again whenever the sidebar comes on screen.
    void showEvent(QShowEvent* event) override;

private:
    // Lays every row out again and tells each of them.
    void rebuild();
    // Tells only the rows the model's last change changed, unless rows came or went.
    void contentChanged();
    void syncRows(QVBoxLayout* layout, const QList<SidebarRow>& rows, QSet<LibrarySection>& kept);
    // The widget and the rectangle in it where the row of `section` stands, while one is shown.
    std::optional<std::pair<const QWidget*, QRect>> placeOf(const LibrarySection& section) const;
    void attachFlyouts();
    void sectionChanged();
    std::optional<QRectF> selectedRect() const;
    void repaintRows();
    // Scrolls the rectangle of the folder list (in its coordinates) into the list's sight.
    void bringIntoSight(const QRect& inList);

    LinkStore& m_store;
    LibraryNav& m_nav;
    const Motion& m_motion;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    SiteIconImages* m_siteIcons;
    AppIcon* m_appIcons;
    Actions m_actions;
    SidebarModel m_model;
    bool m_collapsed;

    QHash<LibrarySection, int> m_bumps;
    std::optional<LibrarySection> m_hovered;
    LibrarySection m_selected;
    // The glide: where the highlight was when the section changed, and how far it has come (0 to 1).
    std::optional<QRectF> m_glideFrom;
    Tween m_glide;
    FrameTicker* m_glideTicker;

    QVBoxLayout* m_column;
    SidebarHeader* m_header;
    QWidget* m_pinBox;
    PinGrid* m_pinGrid;
    QVBoxLayout* m_fixed;
    QScrollArea* m_scroll;
    SidebarSectionHeader* m_browsersHeader;
    QVBoxLayout* m_browsers;
    SidebarSectionHeader* m_foldersHeader;
    SidebarFolderList* m_folderList;
    QWidget* m_footer;
    QVBoxLayout* m_footerColumn;
    QPointer<QWidget> m_updateCard;
    QMetaObject::Connection m_focusWatch;
    std::optional<QString> m_updateVersion;
    QPointer<QWidget> m_feedbackBlock;
    QWidget* m_feedbackIcon;
    QVBoxLayout* m_settings;
    QHash<LibrarySection, SidebarNavRow*> m_rows;
    QList<SavedLink> m_pinned; // the links the pin grid shows
    QPointer<HoverFlyout> m_pinnedFlyout;
    QPointer<HoverFlyout> m_feedbackFlyout;
};
