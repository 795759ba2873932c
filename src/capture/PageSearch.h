#pragma once

#include "base/Tab.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One element of a browser window's accessibility tree, as far as finding the page needs it. Reading may
// block (it asks the browser), so the search runs off the main thread.
class AccessibleNode
{
public:
    virtual ~AccessibleNode() = default;
    // True when this element is the web content of a page.
    virtual bool isWebArea() const = 0;
    // True when the element is on screen. Browsers keep the pages of their background tabs in the tree,
    // hidden, so only a showing page is the one the user sees.
    virtual bool isShowing() const = 0;
    // The page's address, asked only of a web area; nothing when the browser gives no address.
    virtual std::optional<QString> address() const = 0;
    // The element's name: a window's title, a page's own title; empty when it has none.
    virtual QString name() const = 0;
    // The element's children in order; empty when they cannot be read.
    virtual std::vector<std::unique_ptr<AccessibleNode>> children() const = 0;
};

// Finds the page in a browser window by a breadth-first search bounded in depth and in elements examined,
// so a huge or endless tree cannot stall a capture.
namespace PageSearch {

// Elements deeper than this are not looked at.
inline constexpr int kMaxDepth = 12;
// The search gives up after examining this many elements.
inline constexpr int kMaxExamined = 2000;
// A page that is still being built may not show its web area yet, and a browser whose accessibility was only
// just woken builds its tree over a moment: the search is tried again after each pause, this many times in
// all, before the window counts as having no page.
inline constexpr std::chrono::milliseconds kRetryDelay{300};
inline constexpr int kAttempts = 5;

struct Page
{
    QString address; // empty when the browser gives none
    QString title;
};

// The showing web areas within the limits, in breadth-first order (the window itself at depth 0), and what
// each says of itself; hidden web areas (background tabs) are passed over, and no web area is looked into
// (its frames are part of its page).
std::vector<Page> showingPages(const AccessibleNode& window);

using Pause = std::function<void(std::chrono::milliseconds)>;

// The front tab of a window: its one showing page, looking again after `pause(kRetryDelay)` while there is
// none, or more than one (a browser whose accessibility has only just come on builds its tree with stale
// marks and names for a moment), or while the page names itself not yet but the window gives a title long
// enough to have been cut short (Firefox cuts its window title at 256 characters); then the tab rules apply.
// When several stay showing, the one whose title begins the window's title (or begins with it, cut short) is
// taken, else the first. The title is the page's own, else the one the window's title gives (titleFromWindow,
// with the browser's names), else the address.
std::optional<Tab> readTab(const AccessibleNode& window, const Pause& pause, const QStringList& browserNames = {});

// The title a window's title gives its front tab, when the page itself names none (a page whose
// accessibility was only just built, a PDF viewer): the window title without the browser's own part, the last
// " — " or " - " separated part that names one of `browserNames` ("Alpha — Mozilla Firefox", "Alpha - Chromium
// (Incognito)"). Nothing when the window title is only the browser's name or names the address itself (a
// browser shows an untitled page by its address).
std::optional<QString> titleFromWindow(const QString& windowTitle, const QString& address,
                                       const QStringList& browserNames);

// One top-level window of a browser as its accessibility tree shows it, with its place on the screen (empty
// when the browser does not say).
struct Frame
{
    QString name;
    bool active = false;
    QRect extents = {};
};

// The window the desktop has in front: its title and its place on the screen, each empty when unknown.
struct FrontFrame
{
    QString title;
    QRect geometry = {};
};

// Which of a browser's windows is the one the desktop has in front. The place on the screen decides first:
// it tells apart windows whose titles are alike (two windows on one page) or told differently (a private
// window's accessible name carries a mark its window title lacks). Among the windows at that place, or all of
// them when none is there, the one named like the front window (the active one among several of that name,
// else the first), else the one marked active; else the first window at that place; nothing when nothing
// tells. The title comes before the active mark because a browser may drop that mark while the shortcut's
// key grab holds the keyboard.
std::optional<std::size_t> pickFrame(const std::vector<Frame>& frames, const FrontFrame& front);

// True when the window in front cannot be told from another of the browser's windows: two or more at the
// front's place (anywhere, when no window lies there) carry the front's title (any title, when it is not
// known) and not exactly one of them is marked active. Two windows of one page maximised on one screen are
// alike in all the desktop says, and reading either would save the wrong page as often as the right one.
bool frontUnclear(const std::vector<Frame>& frames, const FrontFrame& front);

} // namespace PageSearch
