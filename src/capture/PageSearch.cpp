#include "capture/PageSearch.h"

#include <deque>
#include <utility>

namespace PageSearch {

std::optional<Page> find(const AccessibleNode& window)
{
    struct Entry
    {
        std::unique_ptr<AccessibleNode> owned; // empty for the window, which the caller owns
        int depth;
    };
    std::deque<Entry> queue;
    queue.push_back({nullptr, 0});
    int examined = 0;
    while (!queue.empty()) {
        Entry entry = std::move(queue.front());
        queue.pop_front();
        const AccessibleNode& node = entry.owned ? *entry.owned : window;
        if (node.isWebArea()) {
            const auto address = node.address();
            if (!address)
                return std::nullopt;
            return Page{*address, node.name()};
        }
        if (entry.depth < kMaxDepth) {
            for (auto& child : node.children())
                queue.push_back({std::move(child), entry.depth + 1});
        }
        if (++examined == kMaxExamined)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Tab> readTab(const AccessibleNode& window, const Pause& pause)
{
    auto page = find(window);
    if (!page) {
        pause(kRetryDelay);
        page = find(window);
    }
    if (!page)
        return std::nullopt;
    return Tab::make(page->address, page->title.isEmpty() ? window.name() : page->title);
}

} // namespace PageSearch
