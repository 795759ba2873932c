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
        const bool webArea = node.isWebArea();
        if (webArea && node.isShowing()) {
            const auto address = node.address();
            if (!address)
                return std::nullopt;
            return Page{*address, node.name()};
        }
        // A hidden page's frames are hidden too: nothing inside it is the front tab.
        if (!webArea && entry.depth < kMaxDepth) {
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
    for (int attempt = 1; !page && attempt < kAttempts; ++attempt) {
        pause(kRetryDelay);
        page = find(window);
    }
    if (!page)
        return std::nullopt;
    return Tab::make(page->address, page->title);
}

std::optional<std::size_t> pickFrame(const std::vector<Frame>& frames, const QString& frontTitle)
{
    std::optional<std::size_t> named;
    std::optional<std::size_t> active;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const bool nameMatches = !frontTitle.isEmpty() && frames[i].name == frontTitle;
        if (nameMatches && (!named || (frames[i].active && !frames[*named].active)))
            named = i;
        if (frames[i].active && !active)
            active = i;
    }
    return named ? named : active;
}

} // namespace PageSearch
