#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <array>
#include <optional>

class Clock;
class Defaults;
class Motion;
class ProblemStrip;
class QAction;
class SidebarExpandButton;

// The library window's frame: the one window titled "Brambin Library", 1200 × 720 when first shown. The desktop
// keeps its own frame and buttons; everything inside is ours: the dark sidebar (236 points, 80 while
// "sidebarCollapsed" holds true), a hairline, the content and, when there is one, the 290-point inspector. The
// panes that fill these places come from the library's own screens.
//
// A tiling desktop gives the window the width of its tile whatever the window asks for, so the content keeps
// its least width at any width down to the smallest: where the sidebar and the inspector leave it too little,
// the sidebar shows its rail (the stored setting unchanged), and where even that is too little the inspector
// steps aside until the window is wide enough again.
//
// It carries the window's two commands, "Settings…" (Ctrl+,) and "Hide Sidebar" / "Show Sidebar"
// (Super+Ctrl+S), and F6 / Shift+F6 move the focus between the sidebar, the content and the inspector; the
// application decides what "Settings…" opens. Closing hides the window; it is kept and shown again.
class LibraryWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kTitle = "Brambin Library";
    static constexpr auto kIdentifier = "library";
    static constexpr auto kCollapsedKey = "sidebarCollapsed";
    static constexpr QSize kDefaultSize{1200, 720};
    static constexpr int kSidebarWidth = 236;
    static constexpr int kCollapsedSidebarWidth = 80;
    static constexpr int kInspectorWidth = 290;
    // The content's least width: a pane bar with its title, search field and compact controls, and a row with
    // its tick box, site icon, a readable title and its date.
    static constexpr int kContentLeast = 390;
    // The sidebar's rail beside the content's least width (within a quarter of a common screen's width), and
    // a height at which the rail still holds its rows.
    static constexpr QSize kMinimumSize{kCollapsedSidebarWidth + 1 + kContentLeast, 480};
    // The sidebar header's height when expanded: the row of the collapse button and the wordmark below it.
    static constexpr int kHeaderHeight = 72;

    LibraryWindow(Defaults& defaults, const Motion& motion, const Clock& clock, QWidget* parent = nullptr);
    ~LibraryWindow() override;

    // The panes. Each replaces the one before it, which is hidden at once and deleted once control returns to
    // the event loop (a pane may be replaced from its own button's click); the window takes ownership. Where the
    // old pane held the keyboard focus, the new one takes it at its home first. No inspector, or a null one, lets
    // the content take the whole width.
    void setSidebar(QWidget* sidebar);
    void setContent(QWidget* content);
    void setInspector(QWidget* inspector);
    // Takes the inspector out of its place without deleting it: hidden, still the window's child, for the caller
    // to set again later or delete; the content takes the whole width meanwhile.
    QWidget* takeInspector();
    // The inspector shown now (none while there is none).
    QWidget* inspectorSlot() const { return m_inspector; }

    // The sidebar's width now, between 80 and 236 while it moves.
    int sidebarWidth() const;
    // The stored setting.
    bool sidebarCollapsed() const;
    // The sidebar shows its rail: collapsed by the setting, or the window too narrow for it.
    bool sidebarShownCollapsed() const;

    QAction* settingsAction() const { return m_settingsAction; }

    // A problem the user must hear of (a write that failed, sync that cannot work) stands in a strip over the
    // content, which moves down to make room, until it is resolved (nothing).
    void setProblem(const std::optional<QString>& problem);

    // Covers the window with a picture of how it looks now and fades that out with the quick curve, so that
    // panes rebuilt right after this seem to cross-fade. Nothing while hidden or under reduced motion.
    void crossFade();
    // A press on `area` itself (not taken by a control inside it) starts the desktop's window move.
    static void dragsWindow(QWidget* area);

signals:
    // The window came on screen or left it.
    void visibilityChanged(bool visible);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followCollapsed(bool animated);
    // The window's width leaves the content too little beside the whole sidebar and an inspector.
    bool narrow() const;
    // The window's width leaves the content its least beside the sidebar's rail and an inspector.
    bool holdsInspector() const;
    // The sidebar's pane shows the layout of the width it is given.
    void showSidebarLayout();
    // The sidebar, the content and the inspector, in the order F6 goes through them.
    QList<QWidget*> regions() const;
    void moveToRegion(bool forward);
    void layoutPanes();
    void replace(QPointer<QWidget>& slot, QWidget* widget);

    Defaults& m_defaults;
    const Motion& m_motion;
    QPointer<QWidget> m_sidebar;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_inspector;
    // Per region, the widget that last had the focus there.
    std::array<QPointer<QWidget>, 3> m_regionFocus;
    QMetaObject::Connection m_focusWatch;
    // Shown at the content's top left while the sidebar is collapsed; the content's bar may take it over.
    SidebarExpandButton* m_expand;
    ProblemStrip* m_problem;
    bool m_problemTold = false; // the standing problem was told since the window came forward
    QAction* m_settingsAction;
    QAction* m_sidebarAction;
    QVariantAnimation m_sidebarWidth;
    bool m_narrow = false; // narrow() when the sidebar's width was last set
};
