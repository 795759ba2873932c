#pragma once

#include "capture/Tab.h"

#include <QString>
#include <chrono>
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
// A page that is still being built may not show its web area yet: the search is tried once more after this.
inline constexpr std::chrono::milliseconds kRetryDelay{300};

struct Page
{
    QString address;
    QString title;
};

// The first web area in breadth-first order (the window itself at depth 0) and what it says of itself;
// nothing when none lies within the limits or the first one found has no address.
std::optional<Page> find(const AccessibleNode& window);

using Pause = std::function<void(std::chrono::milliseconds)>;

// The front tab of a window: the page as `find` sees it, looking once more after `pause(kRetryDelay)` when
// the first search finds nothing; then the tab rules apply. The page's own title is used, and the window's
// title only when the page has none, because here a window title also carries the browser's name.
std::optional<Tab> readTab(const AccessibleNode& window, const Pause& pause);

} // namespace PageSearch
