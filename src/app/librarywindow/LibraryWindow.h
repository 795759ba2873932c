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

// The library window's frame: the one window titled "Brambin Library", 1200 × 720 when first shown and never
// smaller than 1000 × 600. The desktop keeps its own frame and buttons; everything inside is ours: the dark
// sidebar (236 points, 80 while "sidebarCollapsed" holds true), a hairline, the content and, when there is
// one, the 290-point inspector. The panes that fill these places come from the library's own screens.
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
    static constexpr QSize kMinimumSize{1000, 600};
    static constexpr int kSidebarWidth = 236;
    static constexpr int kCollapsedSidebarWidth = 80;
    static constexpr int kInspectorWidth = 290;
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
    bool sidebarCollapsed() const;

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
};
